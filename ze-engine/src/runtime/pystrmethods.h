// The methods of str values: text.name(arguments).
//
// Every position, count and width counts Unicode characters (code points),
// never bytes: "héllo".find("l") is 2. Searches compare UTF-8 bytes, which
// for valid UTF-8 is the same as comparing characters. An all-ASCII text
// (PyStr::ascii) maps character positions to byte offsets directly.
//
// Letters, case and whitespace are Unicode's Alphabetic, Uppercase,
// Lowercase and White_Space properties; upper() and lower() are the full
// case mappings ("ß".upper() is "SS", a final capital sigma lowers to "ς").
// isdigit() accepts only ASCII 0-9.
//
// Methods take positional arguments only and ignore arguments they do not
// read: split's maximum, replace's count and the end bound of find are
// never read.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "runtime/py.h"

namespace ze {

// Runs the method `name` on the str `self`. A name outside the table below
// fails with Unsupported "str.<name>" (str.format, str.rsplit, str.Upper).
PyResult call_str_method(std::string_view name, const PyValue& self, std::span<const PyValue> args);

// The text of argument i: Type "missing argument" when there are not more
// than i arguments, Type "a str is required" when it is not a str.
PyResultOf<std::string_view> text_arg(std::span<const PyValue> args, std::size_t i);

// Where find, index, count, startswith and endswith start searching, from the
// second argument (None or missing: 0; negative: from the end, clamped at 0).
struct SearchStart {
    std::string_view tail;  // the text from character `start` on
    std::size_t start = 0;  // in characters
    bool beyond_end = false;  // the start lies past the end; tail is empty
};
PyResultOf<SearchStart> search_start(const PyValue& self, std::span<const PyValue> args);

// Character count and character-to-byte offset of UTF-8 text; O(1) when the
// text is known to be ASCII.
std::size_t utf8_char_count(std::string_view text);
std::size_t utf8_byte_offset(std::string_view text, bool ascii, std::size_t chars);

// The methods, each on a str receiver.
PyResult str_find(const PyValue& self, std::span<const PyValue> args);
PyResult str_index(const PyValue& self, std::span<const PyValue> args);
PyResult str_count(const PyValue& self, std::span<const PyValue> args);
PyResult str_startswith(const PyValue& self, std::span<const PyValue> args);
PyResult str_endswith(const PyValue& self, std::span<const PyValue> args);
PyResult str_split(const PyValue& self, std::span<const PyValue> args);
PyResult str_splitlines(const PyValue& self, std::span<const PyValue> args);
PyResult str_join(const PyValue& self, std::span<const PyValue> args);
PyResult str_strip(const PyValue& self, std::span<const PyValue> args);
PyResult str_lstrip(const PyValue& self, std::span<const PyValue> args);
PyResult str_rstrip(const PyValue& self, std::span<const PyValue> args);
PyResult str_replace(const PyValue& self, std::span<const PyValue> args);
PyResult str_upper(const PyValue& self, std::span<const PyValue> args);
PyResult str_lower(const PyValue& self, std::span<const PyValue> args);
PyResult str_capitalize(const PyValue& self, std::span<const PyValue> args);
PyResult str_title(const PyValue& self, std::span<const PyValue> args);
PyResult str_zfill(const PyValue& self, std::span<const PyValue> args);
PyResult str_ljust(const PyValue& self, std::span<const PyValue> args);
PyResult str_rjust(const PyValue& self, std::span<const PyValue> args);
PyResult str_center(const PyValue& self, std::span<const PyValue> args);
PyResult str_isdigit(const PyValue& self, std::span<const PyValue> args);
PyResult str_isascii(const PyValue& self, std::span<const PyValue> args);
PyResult str_isalpha(const PyValue& self, std::span<const PyValue> args);
PyResult str_isupper(const PyValue& self, std::span<const PyValue> args);
PyResult str_islower(const PyValue& self, std::span<const PyValue> args);
PyResult str_isspace(const PyValue& self, std::span<const PyValue> args);

}  // namespace ze
