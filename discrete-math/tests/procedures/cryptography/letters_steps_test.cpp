// The letter helpers read the capitals straight from the bytes of the
// upper-cased text; here they are held to the runtime reading they replaced,
// character by character with the runtime's <= and -, on texts whose
// characters lie below "A", between "Z" and "a", and beyond ASCII in one,
// two, three and four bytes: the same codes, the same letters, the same
// work steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "procedures/cryptography/letters.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"
#include "runtime/pymethods.h"
#include "runtime/pyops.h"

namespace dm {
namespace {

using ze::PyValue;

struct Reading {
    std::string codes;
    std::string letters;
    uint64_t steps = 0;
    uint64_t code_steps = 0;  // of the codes alone
};

// [ord(ch) - 65 for ch in str(message).upper() if "A" <= ch <= "Z"], each
// comparison and subtraction a runtime operation.
Reading by_the_runtime(const PyValue& message) {
    const uint64_t before = ze::work_budget().steps;
    const PyValue upper = ze::call_method(ze::py_str_from(ze::py_str(message)), "upper", {}).value();
    const PyValue a = ze::py_str_from("A");
    const PyValue z = ze::py_str_from("Z");
    std::vector<PyValue> codes;
    std::string letters;
    for (const PyValue& ch : ze::py_iter(upper).value()) {
        if (!ze::py_le(a, ch).value().as_bool()) continue;
        if (!ze::py_le(ch, z).value().as_bool()) continue;
        letters += ch.str_view();
        codes.push_back(ze::py_sub(crypto::small(static_cast<unsigned char>(ch.str_view()[0])), crypto::small(65)).value());
    }
    // message_letters makes the same comparisons again, without the subtractions.
    const uint64_t code_steps = ze::work_budget().steps - before;
    const uint64_t steps = 2 * code_steps - codes.size();
    return {ze::py_repr(ze::py_list_from_vec(std::move(codes))), letters, steps, code_steps};
}

Reading by_the_helpers(const PyValue& message) {
    const uint64_t before = ze::work_budget().steps;
    const PyValue codes = crypto::letter_codes(message).value();
    const PyValue letters = crypto::message_letters(message).value();
    return {ze::py_repr(codes), std::string(letters.str_view()), ze::work_budget().steps - before};
}

// The capitals the ciphers read, with the steps of the codes.
Reading by_letter_capitals(const PyValue& message) {
    const uint64_t before = ze::work_budget().steps;
    const std::string capitals = crypto::letter_capitals(message).value();
    return {"", capitals, 0, ze::work_budget().steps - before};
}

// Every ASCII character from 1 to 127, each once.
std::string all_ascii() {
    std::string s;
    for (int c = 1; c < 128; ++c) s += static_cast<char>(c);
    return s;
}

TEST(LetterSteps, TheHelpersReadAndChargeAsTheRuntimeDoes) {
    const char* texts[] = {
        "Hello, World",
        "",
        "12 @ [\\]^_`{|}~ 09",           // below "A", and between "Z" and "a"
        "straße ﬀ ﬃ ſ ı İ ǆ",            // upper-casing that makes several letters or none
        "é è ñ Ω ж 中文 ☃ 😀 𝔸 ABC xyz",  // two, three and four bytes
        "ZzAa\u007f\u0080\u00ff",
    };
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    all.push_back(all_ascii());
    all.push_back(all_ascii() + "\u00e9");
    for (const std::string& t : all) {
        const PyValue message = ze::py_str_from(t);
        const Reading expected = by_the_runtime(message);
        const Reading got = by_the_helpers(message);
        EXPECT_EQ(got.codes, expected.codes) << t;
        EXPECT_EQ(got.letters, expected.letters) << t;
        EXPECT_EQ(got.steps, expected.steps) << t;
        const Reading capitals = by_letter_capitals(message);
        EXPECT_EQ(capitals.letters, expected.letters) << t;
        EXPECT_EQ(capitals.code_steps, expected.code_steps) << t;
    }
    // A message that is no str is read through str() first.
    const Reading expected = by_the_runtime(ze::PyValue::small_int(42));
    EXPECT_EQ(by_the_helpers(ze::PyValue::small_int(42)).steps, expected.steps);
}

}  // namespace
}  // namespace dm
