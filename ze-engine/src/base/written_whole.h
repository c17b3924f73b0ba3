// Whether a number text is whole as written, decided from its digits rather
// than from the double it reads as, which can round a fraction away:
//   "97.0", "9.7e1", "970e-1", "1_000" -> true
//   "5.00000000000000000001", "999999999999989.01", "1e-400" -> false
#pragma once

#include <string_view>

namespace ze {

// Digits with an optional point, then an optional exponent, after white
// space and one sign; underscores and commas between digits are skipped. A
// text of any other shape ("inf", "0x10") is not judged here: true.
bool written_number_is_whole(std::string_view text);

}  // namespace ze
