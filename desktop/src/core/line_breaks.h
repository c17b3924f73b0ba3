// Where a label's line may end. The window wraps a label between words, as
// the toolkit does, at a blank or after a punctuation mark; but never inside
// a number: not at the blanks that part its digit groups ("1 000 000"), not
// beside the "/" of a fraction ("-166666 / 666665"), not inside "2.5 × 10¹⁵",
// and not after a point or comma that a digit follows ("3.25", "1,000").
// A blank that must not end a line is best written as a no-break space
// (bounds_held does so for "a, b ≤ 10¹⁵"): no line ends after a mark that
// one follows either.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// A blank where a line may end: the space, the tab and the ideographic
// space (the blanks the toolkit wraps at).
bool is_wrap_blank(char32_t c);

// Whether a line may end before the character at byte `at` of the paragraph
// `text` (0 < at < text.size(), at a character bound): `at` starts a run of
// wrap blanks that a line end drops, or follows a punctuation mark directly.
bool may_break_before(std::string_view text, size_t at);

}  // namespace velmora
