// The phrases students write around the items of a list, in the languages
// they write: that the list goes on ("etc.", "и др.", "等"), that joins two
// items ("that is", "for example", "z. B.", "and then"), that introduces the
// list ("the edges", "edges are", "here are", "as follows"), and the words
// that join items ("and", "or", "und", "и"). One table holds them all; the
// edge lists read every entry and name against it, so no such phrase is
// ever an edge and no such word a vertex.
//
// A phrase is compared by its key: in NFC and case folded, what draws
// nothing dropped, blanks, dashes, brackets of any width, quotation marks,
// apostrophes and "_" read as one blank, a run of full stops as one, no
// blank after a stop and no stop at the end. So "ETC..", "(etc)", "et-Cetera",
// "u. a." and "u.a" are each written one way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ze {

enum class ListPhraseKind : uint8_t {
    GoesOn,      // "etc.", "and so on", "usw.", "и т.д.", "等", "など"
    Joins,       // "that is", "for example", "i.e.", "namely", "and then"
    Introduces,  // "the edges", "edges are", "here are", "as follows"
    Joiner,      // a word between two items: "and", "or", "y", "und", "и"
};

struct ListPhrase {
    std::string_view text;  // as students write it
    ListPhraseKind kind;
    // A joiner no vertex is named where it stands beside a blank ("and
    // OK"), unlike a letter or a name that is also a joiner elsewhere ("y",
    // "e", "Dan"); a mark between names writes any word as a name
    // ("to->and").
    bool never_a_name = false;
};

// The one table.
std::span<const ListPhrase> list_phrases();

std::string list_phrase_key(std::string_view phrase);

// The kind of an entry that is a phrase of the table as a whole, also after
// a leading joiner ("and ETC.", "и др..", "y etc."); none for any other
// entry.
std::optional<ListPhraseKind> list_phrase_kind(std::string_view entry);

// What the table says of one name of a list.
struct ListNameFacts {
    // A word of some phrase ("et", "cetera", "z.", "\u0434\u0440."): only
    // an entry of such names may be a phrase.
    bool phrase_word = false;
    // A joiner that names no vertex beside a blank ("and", "OR").
    bool never_a_name = false;
    // Where a phrase saying the list goes on is glued to it (glued_goes_on_at).
    std::optional<size_t> glued;
};

ListNameFacts list_name_facts(std::string_view name);

// Where a phrase saying the list goes on, glued to the end of a name,
// starts in it: after digits or marks ("1\ub4f1", "4\u7b49", "1etc",
// "1'\u7b49"), after letters of another script ("D\u306a\u3069",
// "\u03b3etc"), or at a bracket ("1(\u7b49)", "1\uff08\u306a\u3069\uff09");
// none for any other name: "\u4e00\u7b49" and "ABetc" write one script
// throughout, and may be names.
std::optional<size_t> glued_goes_on_at(std::string_view name);

}  // namespace ze
