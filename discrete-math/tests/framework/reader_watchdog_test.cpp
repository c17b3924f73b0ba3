// Every question returns (rule A of the reading): the documented questions
// and checks that hold a list (numbers, edges, a list in brackets, a system
// of congruences), written with every Unicode blank, a tab and every line
// end (CR, LF, CRLF, U+2028 among them), singly, doubled and mixed, before
// and after each entry and separator. Each question must return within 2 s
// of one core's time; a question that does not fails the test by name, and
// the process ends, as its thread cannot be stopped.
//
// Before: "What is the gcd of 84,\r\n36?" never returned (a list entry with
// two blanks before it, the first no digit-group blank).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/tokens.h"
#include "base/utf8.h"
#include "framework/list_slots.h"
#include "framework/slot_questions.h"
#include "framework/watchdog.h"
#include "json/json.h"

namespace {

using dm::ListPlace;

// The blanks written at one gap: each blank alone and doubled, and ten
// drawn runs of two or three blanks of several kinds.
std::vector<std::string> blank_runs(dm::SlotDraws& draws) {
    const std::vector<std::string> blanks = dm::every_blank();
    std::vector<std::string> out;
    for (const std::string& b : blanks) {
        out.push_back(b);
        out.push_back(b + b);
    }
    for (int k = 0; k < 10; ++k) {
        std::string run = draws.pick(blanks) + draws.pick(blanks);
        if (draws.chance(3)) run += draws.pick(blanks);
        out.push_back(run);
    }
    return out;
}

TEST(ReaderWatchdog, EveryBlankKindBesideEveryListEntryReturns) {
    // The blanks are the Unicode White_Space property, all of it.
    std::set<char32_t> listed;
    for (const std::string& b : dm::every_blank()) {
        std::u32string c;
        for (size_t i = 0; i < b.size();) c += ze::next_utf8_char(b, i);
        if (c.size() == 1) listed.insert(c[0]);
    }
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (ze::is_reader_space(c)) {
            EXPECT_TRUE(listed.contains(c)) << "U+" << std::hex << static_cast<uint32_t>(c);
        }
    }

    const std::vector<ListPlace> places = dm::list_places();
    ASSERT_GE(places.size(), 60u);
    std::set<ze::SlotType> types;
    for (const ListPlace& p : places) types.insert(p.type);
    EXPECT_TRUE(types.contains(ze::SlotType::ListSpanSlot));
    EXPECT_TRUE(types.contains(ze::SlotType::EdgeSpanSlot));
    EXPECT_TRUE(types.contains(ze::SlotType::ListSlot));
    EXPECT_TRUE(types.contains(ze::SlotType::CongruenceSlot));

    dm::SlotDraws draws{{20261217}};
    std::vector<std::string> questions;
    for (const ListPlace& p : places) {
        // Each gap of the place in turn, every blank run there.
        for (size_t g = 0; g < p.gaps.size(); ++g)
            for (const std::string& run : blank_runs(draws)) {
                std::vector<std::string> gaps = p.gaps;
                gaps[g] = run;
                questions.push_back(p.written(gaps));
            }
        // Blanks at every gap at once.
        const std::vector<std::string> blanks = dm::every_blank();
        for (int k = 0; k < 24; ++k) {
            std::vector<std::string> gaps = p.gaps;
            for (std::string& gap : gaps) {
                gap = draws.pick(blanks);
                if (draws.chance(2)) gap += draws.pick(blanks);
            }
            questions.push_back(p.written(gaps));
        }
    }
    ASSERT_GE(questions.size(), 10000u);

    const dm::WatchResult r =
        dm::ask_each_within(questions, 2.0, [](const std::string& q, std::vector<std::string>& faults) {
            const ze::json::Value out = ze::ask(dm::get_model(), q);
            if (out.find("outcome") == nullptr) faults.push_back("no outcome: " + q);
        });
    dm::end_after_hang(r);
    EXPECT_EQ(r.asked, questions.size());
    for (size_t k = 0; k < r.faults.size() && k < 10; ++k) ADD_FAILURE() << r.faults[k];
    std::printf("%zu list places, %zu questions asked, every one returned\n", places.size(), r.asked);
}

}  // namespace
