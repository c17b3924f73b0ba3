// Lists typed as text: one grammar for every list input.
//
// One pair of brackets around the list is dropped ("[…]", "(…)" or "{…}",
// or their full-width forms "［…］"), and the rest is cut at every blank,
// comma and semicolon; a separator at either end cuts nothing here (the
// form's fields refuse it first: empty_list_entry), "and" or "or" before the
// last entry is a separator ("12, 18 and 30"), and a sign starts an entry:
//     "120,180,300"     -> "120", "180", "300"
//     "252 105"         -> "252", "105"
//     "[100,200,300,]"  -> "100", "200", "300" (a field refuses the last ',')
//     "6,+100,200"      -> "6", "+100", "200"
//     "100, 200,300"    -> "100", "200", "300"
// Every blank (a space, a tab, a no-break, thin or ideographic space) is
// read by one rule. Inside one entry a blank, a comma, an apostrophe or
// dots separate digit groups of three, all alike, only where the list
// itself shows it:
// - the list's separator is another, and clear: a semicolon, a line break,
//   or a comma and a blank between every two entries where blanks are the
//   groups' marks:
//     "2 520; 3 150"    -> "2520", "3150"
//     "1,500\n2,500"    -> "1500", "2500"
//     "2 520, 3 150"    -> "2520", "3150"
// - a cut would leave a piece that only a digit group writes, three digits
//   beginning with 0: the groups around it are one number. Every other lone
//   mark of that kind between two digits might then join groups too, and
//   the list is refused:
//     "1,000,000"       -> "1000000"
//     "10 000"          -> "10000"
//     "1,000, 2,000"    -> "1000", "2000"
//     "1,000,500"       -> "numbers: cannot tell whether '1,000,500' is one number
//                          or a list; write a number as '2520' and a list as '2520, 3150'"
// Beside semicolons and commas, a blank between two digits that never
// stands between digit groups (a tab, an ideographic space: any but the four
// of is_digit_group_blank) is refused whatever the digits, naming it; in a
// list of blanks or of lines it separates:
//     "30; 2; 489\u3000877" -> "x: cannot read the entry '489\u3000877': it holds
//                             an ideographic space between digits, which joins no
//                             digit groups; write one number as '489877', or the
//                             entries with ';' between them, as in '489; 877'"
//     "58\t370\n628"        -> "58", "370", "628"
// A blank between digits that cannot stand between digit groups (before a
// piece that is not three digits long, after more than three digits) only
// separates, in any list; a list whose blanks would join digit groups in
// one place and separate entries in another is refused:
//     "[4; 6 10]"       -> "4", "6", "10"
//     "12 18, 30"       -> "12", "18", "30"
//     "10 000 5"        -> "numbers: cannot read '10 000 5': its blanks separate digit
//                          groups in one place and entries in another; write a number
//                          as '2520' and a list as '2520, 3150'"
// A list whose blanks and commas both stand alone between entries is
// refused as mixed ("2 520,3 150", "12,18 30"), unless all of one kind
// mark such groups ("1,000 2,000"); so is a comma after groups joined by
// blanks, which may begin a fraction ("47 021,429"), and a full stop after
// a list in brackets ("[12, 18, 30].").
// A list gives the full stop one meaning: where it separates digit groups
// in one entry, it does in every entry, and an entry where it can only be a
// decimal point ("2.5", "0.500": no group follows a lone 0) is refused
// naming both readings; where no entry shows what the stop is and every
// stop could separate groups, the list has two readings and is refused:
//     "2.000.000; 1.000" -> "2000000", "1000"
//     "2.000.000; 2.5"   -> "numbers: cannot read '2.5': '.' separates digit
//                           groups in '2.000.000' but is a decimal point in '2.5'; ..."
//     "12.000; 18.000"   -> "numbers: cannot read '12.000': it could be 12 or
//                           12000; write which, as '12' or '12000'"
//     "2.5; 18.000"      -> "2.5", "18.000"
// In a list of blanks, a blank alone that never joins digit groups (a
// figure, en or ideographic space) between digits that groups of three
// could be is "one number or several", refused with both writings
// ("79\u2007676"). Digits of another script ("\u0661\u0662") are refused with
// "write the digits as 0\u20139", and a list in brackets other than
// square, round or curly ones ("\u27e812, 18\u27e9") with "use ( ) or [ ]".
// An entry that starts or ends with a quotation mark ("'12'") or holds a
// word ("18 and 30") is refused naming it.
// A text with two readings is refused wherever it stands, bare, in brackets
// or after a sign. A comma glued after the head of a number and before
// three digits, in a list that also writes ", ", joins groups or separates
// entries ("1,234, 18" -> "cannot tell whether '1,234' is one number or a
// list"); before a group only a group writes ("1,000, 2,000") it joins,
// and before fewer digits ("12,18, 30") it separates. A no-break, narrow
// no-break or thin space before three digits joins them to the number
// before it ("[84\u00a0360]" -> "84360"), and is refused after digits that
// head no number ("1234\u00a0567"). A sign with a line break after it
// ("-\n3") is refused.
// What draws nothing (typed_chars' Silent characters) is read before all
// of this, once, as the number field reads it: inside an entry it is passed
// over, at an entry's edge it is a blank. Beside a blank or at the list's
// ends it adds nothing; beside a semicolon, or a comma that cannot join
// digit groups, it is a blank; beside a comma between a digit and three
// digits it is inside the number that comma may join. So a grouped entry
// reads the same with or without it, and so does the joiner before it and
// a line end:
//     "\u200b84 360, 12"      -> "84360", "12"
//     "12, 84\u00a03\u200b60" -> "12", "84360"
//     "3, 2, 2,\u200b1"       -> "3", "2", "2", "1" (", " before the last)
//     "84 and\u200c\r\n36"    -> "84", "36"
// number_as_entry reads one entry by the same rule, so a JSON list's text
// entry "84\u00a03\u200b60" is 84360 too.
// Entries are handed on as text, for the number reading to read or refuse:
// "x" stays "x", "2.5" stays "2.5".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ze {

struct ListText {
    std::vector<std::string> entries;
    std::string refusal;  // a message starting with the input's name, or empty
};

// How strictly a list text is read. The form reads every list as above
// (Plain). The question reader reads the same grammar with two rules more
// (Strict), since a question that could mean two lists is withheld rather
// than answered: digits parted only by white space where the plain reading
// separates entries, a glued comma between digits in a list that also
// writes ", " or a joiner (a decimal comma or a slip), and a text of digit
// groups of three with a glued comma between every two, are refused:
//     "84, 3 6"      Plain -> "84", "3", "6"
//                    Strict -> "numbers: cannot tell whether '3 6' is one
//                              number or several: ..."
//     "[4; 6 10]"    Plain -> "4", "6", "10"; Strict refused
//     "84, 36,5"     Plain -> "84", "36", "5"; Strict refused
//     "120,180,300"  Plain -> "120", "180", "300"; Strict refused
enum class ListReading : uint8_t { Plain, Strict };

// The closing bracket of an opening one a list may stand in (square, round
// and curly, and their full-width forms), or 0 for any other character.
char32_t closing_bracket(char32_t c);

// The entries of a list text, or a refusal naming the input `name`.
ListText read_list_text(std::string_view text, std::string_view name, ListReading reading = ListReading::Plain);

// How many entries read_list_text gives, counted without making their
// texts: a pasted flood of millions is refused by its count. Zero for a
// list that read_list_text refuses as a whole (its separators mixed).
size_t list_text_count(std::string_view text);

// The refusal of a list with an empty entry, naming the separator, or
// empty: a ',' or ';' at the start or end of `body` (the list without the
// blanks and brackets around it), or two of them with nothing but blanks
// between them. A line break alone ends no entry. `noun` names an entry
// ("entry", "edge"):
//     ", , 4, 4" -> "sequence: the list starts with ',', with no entry before
//                   it; write every entry, with one separator between two
//                   entries"
//     "84, , 36" -> "numbers: no entry stands between ',' and ',' after '84'; ..."
//     "1, 2,"    -> "numbers: the list ends with ',' after '2', with no entry
//                   after it; ..."
std::string empty_entry_refusal(std::string_view body, std::string_view name, std::string_view noun = "entry");
// The same for a list text as a field holds it, with the blanks and one
// pair of brackets around it. The form's list fields ask it before they
// read the list; read_list_text itself reads past empty entries.
std::string empty_list_entry(std::string_view text, std::string_view name);

// One number written as a list entry writes it, made ready for the number
// reading: a sign set apart by the blanks that may stand inside a number
// closes up ("- 5" -> "-5"; any other blank there, "-\t5", is refused) and digit
// groups of three join ("1 000 003" -> "1000003", "1'000" -> "1000"). False
// when the text holds a blank, comma or apostrophe that separates no regular
// groups, with the reason in `clause`, where `noun` names what holds it:
//     "1 00", "number" -> "a blank inside a number only separates groups of
//                          three digits, as in '2 520'"
//     "1\u00a0000 003" -> "its digit groups are separated by a no-break space
//                          and a space; write it as '1000003'"
bool number_as_entry(std::string_view text, std::string_view noun, std::string& out, std::string& clause);

// The number a number's text writes, read as the number fields read it: the
// integer field's reading, and where it takes no whole number ("2.5",
// "1e20") the number reading of a list entry, after number_as_entry. None
// when neither reads it:
//     "1 000 003" -> 1000003     "- 5" -> -5     "4.00" -> 4     "2.5" -> 2.5
//     "1,00", "1\t000", "5!"  -> none
std::optional<double> number_written(std::string_view text);

// The byte offset of the first character of a number's text that no number
// writes there: the character after the longest start of `text` that some
// text number_written reads begins with. npos when `text` itself begins
// such a text ("1 000", "1,0", "-"):
//     "19!"   -> 2 ('!')        "12345,6" -> 5 (',')
//     "-\t5"  -> 1 (the tab)    "1 0000" -> 5 (the last '0': "1 000" is a number)
size_t first_unwritten_in_number(std::string_view text);

}  // namespace ze
