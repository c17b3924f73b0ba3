// Every question returns (rule A of the reading): the documented questions
// and checks that hold a list (numbers, edges, a list in brackets, a system
// of congruences), written with every Unicode blank, a tab and every line
// end (CR, LF, CRLF, U+2028 among them), singly, doubled and mixed, before
// and after each entry and separator. Each question must return within 2 s
// of one core's time; a question that does not fails the test by name, and
// the process ends, as its thread cannot be stopped. Every blank kind is
// written at every gap of every place; the forms (alone, doubled, beside
// another blank) turn with the place, so each is written at every kind.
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

// The blank `b` as written at a gap in the form `form`: alone, doubled, or
// beside another blank (before it or after it).
std::string blank_run(const std::string& b, size_t form, dm::SlotDraws& draws) {
    const std::vector<std::string> blanks = dm::every_blank();
    switch (form % 4) {
    case 0: return b;
    case 1: return b + b;
    case 2: return b + draws.pick(blanks);
    default: return draws.pick(blanks) + b;
    }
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
    // Every blank kind at every gap of every place: each question writes two
    // gaps, the blank k at one and the blank k + 11 at the next, each alone,
    // doubled or beside another, the form turning with the place and gap, so
    // that every blank is written in every form across the places.
    const std::vector<std::string> blanks = dm::every_blank();
    const size_t kinds = blanks.size();
    for (size_t pi = 0; pi < places.size(); ++pi) {
        const ListPlace& p = places[pi];
        for (size_t g = 0; g < p.gaps.size(); g += 2)
            for (size_t k = 0; k < kinds; ++k) {
                std::vector<std::string> gaps = p.gaps;
                gaps[g] = blank_run(blanks[k], pi + g + k, draws);
                if (g + 1 < gaps.size()) gaps[g + 1] = blank_run(blanks[(k + 11) % kinds], pi + g + k + 1, draws);
                questions.push_back(p.written(gaps));
            }
        // Blanks at every gap at once.
        for (int k = 0; k < 4; ++k) {
            std::vector<std::string> gaps = p.gaps;
            for (std::string& gap : gaps) gap = blank_run(draws.pick(blanks), draws.below(4), draws);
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
