// Lists typed as text: one grammar for every list input.
//
// One pair of brackets around the list is dropped ("[…]", "(…)" or "{…}"),
// and the rest is cut at every blank, comma and semicolon; a separator at
// either end cuts nothing, and a sign starts an entry:
//     "120,180,300"     -> "120", "180", "300"
//     "252 105"         -> "252", "105"
//     "[100,200,300,]"  -> "100", "200", "300"
//     "6,+100,200"      -> "6", "+100", "200"
//     "100, 200,300"    -> "100", "200", "300"
// Inside one entry a blank, a comma, an apostrophe or dots separate digit
// groups of three, all alike, only where the list itself shows it:
// - the list's separator is another, and clear: a semicolon, a line break,
//   or a comma and a blank between every two entries where blanks are the
//   groups' marks:
//     "2 520; 3 150"    -> "2520", "3150"
//     "1,500\n2,500"    -> "1500", "2500"
//     "2 520, 3 150"    -> "2520", "3150"
//     "4, 6, 1 0"       -> "numbers: cannot read the entry '1 0': a blank inside an
//                          entry only separates groups of three digits, as in '2 520'"
// - a cut would leave a piece that only a digit group writes, three digits
//   beginning with 0: the groups around it are one number. Every other lone
//   mark of that kind between two digits might then join groups too, and
//   the list is refused:
//     "1,000,000"       -> "1000000"
//     "10 000"          -> "10000"
//     "1,000, 2,000"    -> "1000", "2000"
//     "1,000,500"       -> "numbers: cannot tell whether '1,000,500' is one number
//                          or a list; write a number as '2520' and a list as '2520, 3150'"
// A list whose blanks and commas both stand alone between entries is
// refused as mixed ("2 520,3 150", "12,18 30"), unless all of one kind
// mark such groups ("1,000 2,000").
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

// The entries of a list text, or a refusal naming the input `name`.
ListText read_list_text(std::string_view text, std::string_view name);

// How many entries read_list_text gives, counted without making their
// texts: a pasted flood of millions is refused by its count. Zero for a
// list that read_list_text refuses as a whole (its separators mixed).
size_t list_text_count(std::string_view text);

// One number written as a list entry writes it, made ready for the number
// reading: a sign set apart by blanks closes up ("- 5" -> "-5") and digit
// groups of three join ("1 000 003" -> "1000003", "1'000" -> "1000"). False
// when the text holds a blank, comma or apostrophe that separates no regular
// groups, with the reason in `clause`, where `noun` names what holds it:
//     "1 00", "number" -> "a blank inside a number only separates groups of
//                          three digits, as in '2 520'"
bool number_as_entry(std::string_view text, std::string_view noun, std::string& out, std::string& clause);

}  // namespace ze
