// Lists typed as text: one grammar for every list input, whatever its
// separator.
//
// A list separates its entries with one separator: a comma, a semicolon or
// a line break (LF, CR LF, CR, VT, FF, NEL, U+2028, U+2029), whichever it
// uses; white space around a separator belongs to it. A list with none of
// them is separated by white space ("2 3 5"). One pair of brackets around
// the list is dropped. Inside an entry a blank, a comma, an apostrophe or
// dots separate digit groups of three, all alike, as a number field reads
// them, and nothing else; where the list's own separator could also stand
// between digit groups (white space, or commas with no blank beside them),
// a list that could be read either way is refused:
//     "2 520; 3 150"   -> "2520", "3150"
//     "1,500\n2,500"   -> "1500", "2500"
//     "1,000, 2"       -> "1000", "2"      (the list's comma has a blank after it)
//     "12,18,30"       -> "12", "18", "30" (no comma has a blank beside it:
//                          each one separates)
//     "4, 6, 1 0"      -> "numbers: cannot read the entry '1 0': a blank inside an
//                          entry only separates groups of three digits, as in '2 520'"
//     "8\n4, 36"       -> "numbers: cannot read the entry '4, 36': the list mixes
//                          separators; write the entries with one separator, e.g. '2520, 3150'"
//     "2 520 3 150"    -> "numbers: cannot tell whether '2 520' is one number or a
//                          list; write a number as '2520' and a list as '2520, 3150'"
//     "1,000,003"      -> the same for '1,000,003'
// Entries are handed on as text, for the number reading to read or refuse:
// "x" stays "x", "2.5" stays "2.5".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ze {

struct ListText {
    std::vector<std::string> entries;
    std::string refusal;  // a message starting with the input's name, or empty
};

// The entries of a list text, or a refusal naming the input `name`. Empty
// pieces ("1,,2") are no entries.
ListText read_list_text(std::string_view text, std::string_view name);

// How many entries read_list_text gives, counted without making them: a
// pasted flood of millions is refused by its count in one pass. Zero for
// a list that read_list_text refuses as a whole (its separators mixed).
size_t list_text_count(std::string_view text);

}  // namespace ze
