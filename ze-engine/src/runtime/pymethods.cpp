// The method dispatcher and the methods of numbers, lists, tuples and dicts,
// plus str.translate. See pymethods.h for the routing.
#include "runtime/pymethods.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"
#include "runtime/pyre.h"
#include "runtime/pysetmethods.h"
#include "runtime/pystrmethods.h"
#include "base/utf8.h"

namespace ze {

// Runs a method call by the receiver's kind: call_method sends strings, patterns, matches, sets
// and symbolic values to handlers elsewhere, and numbers, lists, tuples and dicts to the functions
// here. Lists, tuples and dicts go through constant name tables scanned by dispatch, while
// number_method compares names itself. The handlers pull their arguments through method_arg, whose
// error ends the call early. List and dict mutators write straight into the payload that the
// receiver shares with other values, so they read their arguments before the first write.
// translate_text stands apart as a UTF-8 loop that looks code points up in a dict.
PyResult method_arg(std::span<const PyValue> args, std::size_t i, std::string_view name) {
    if (args.size() <= i) return type_error(std::string(name) + "() missing an argument");
    return args[i];
}

// Stands in for an absent default without failing. dict_get uses it; dict_pop does not, because
// there a missing default has to become a key error.
PyValue method_default(std::span<const PyValue> args) {
    return args.size() >= 2 ? args[1] : PyValue::none();
}

PyError unknown_method(std::string_view name) { return unsupported("method ." + std::string(name)); }

namespace {

using MethodFn = PyResult (*)(const PyValue& self, std::span<const PyValue> args);
// One row of a method table. The name is a view, so it must refer to storage that outlives the
// table, as the string literals below do.
struct MethodRow {
    std::string_view name;
    MethodFn fn;
};

// Taking the table by array reference lets N be deduced, so a table can grow without a separate
// count. Names are compared whole and in row order; a name found in no row ends as Unsupported.
template <std::size_t N>
PyResult dispatch(const MethodRow (&table)[N], const PyValue& self, std::string_view name,
                  std::span<const PyValue> args) {
    for (const MethodRow& row : table)
        if (row.name == name) return row.fn(self, args);
    return unknown_method(name);
}

// ---------------------------------------------------------------------------
// Numbers. Their arguments are never read.

bool is_number_kind(PyKind k) {
    // Mpf is not in this set, so call_method sends such a receiver to unknown_method rather than
    // to number_method.
    return k == PyKind::Bool || k == PyKind::Int || k == PyKind::BigInt || k == PyKind::Float ||
           k == PyKind::Complex || k == PyKind::Fraction;
}

// A name counts only together with a kind that supports it. Any other pairing falls through the
// tests to the last line, so (1.5).bit_length() gives Unsupported "method .bit_length", just like
// a misspelt name.
PyResult number_method(const PyValue& self, std::string_view name) {
    const PyKind k = self.kind();
    const bool integral = k == PyKind::Bool || k == PyKind::Int || k == PyKind::BigInt;
    if (name == "conjugate") {
        // A bool becomes a plain int here, so True.conjugate() is 1 and not True. The other real
        // kinds are returned unchanged below.
        if (k == PyKind::Bool) return PyValue::small_int(self.as_bool() ? 1 : 0);
        if (k == PyKind::Complex) {
            // Negation, not 0 - im: 1+0j gives an imaginary part of -0.0.
            const PyComplex c = self.as_complex();
            return PyValue::complex(c.re, -c.im);
        }
        return self;
    }
    if (name == "is_integer") {
        if (integral) return PyValue::boolean(true);
        if (k == PyKind::Float) {
            const double x = self.as_float();
            // The finite test is needed because trunc(inf) equals inf and would otherwise count as
            // an integer. 2.0 gives true and 2.5 false, since trunc(2.5) is 2.
            return PyValue::boolean(std::isfinite(x) && x == std::trunc(x));
        }
        // Looks at the denominator alone, so it relies on the fraction being held in lowest terms:
        // 4/2 has to be stored as 2/1 to count as an integer.
        if (k == PyKind::Fraction) return PyValue::boolean(self.as_fraction().get_den() == 1);
    }
    if (name == "bit_length" && integral) {
        if (k == PyKind::BigInt) return PyValue(bit_length(self.as_big()));
        // The magnitude as unsigned, so -2**63 gives 64 without overflow.
        const int64_t x = self.as_i64();
        const uint64_t m = x < 0 ? uint64_t{0} - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
        // Zero is handled apart because __builtin_clzll(0) is undefined. For 5, binary 101, there
        // are 61 leading zeros, and 64 - 61 gives 3.
        return PyValue::small_int(m == 0 ? 0 : 64 - __builtin_clzll(m));
    }
    return unknown_method(name);
}

// ---------------------------------------------------------------------------
// Sequence searches shared by list and tuple: first match from the front.

PyResult sequence_index(const std::vector<PyValue>& items, std::span<const PyValue> args) {
    const PyValue x = PY_TRY(method_arg(args, 0, "index"));
    // Items are compared with py_deep_equal, the same equality that count, remove, discard and add
    // use, so these methods agree on what a match is.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (py_deep_equal(items[i], x)) return PyValue(static_cast<uint64_t>(i));
    return value_error(py_repr(x) + " is not in list");
}

PyResult sequence_count(const std::vector<PyValue>& items, std::span<const PyValue> args) {
    const PyValue x = PY_TRY(method_arg(args, 0, "count"));
    uint64_t n = 0;
    for (const PyValue& item : items)
        if (py_deep_equal(item, x)) ++n;
    return PyValue(n);
}

// Position of the first item equal to x.
std::optional<std::size_t> find_item(const std::vector<PyValue>& items, const PyValue& x) {
    // Reports absence as nullopt and not as an error, which leaves the meaning to the caller:
    // remove fails, discard does nothing and add appends.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (py_deep_equal(items[i], x)) return i;
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Lists. A deque of the procedures is a list, hence appendleft and popleft;
// add, discard and update let a list stand in for a small ordered set.

std::vector<PyValue>& items_of(const PyValue& self) { return self.as_list().items; }

// The argument is fetched into a local value before the list is touched, so a call without
// arguments fails with the list unchanged.
PyResult list_append(const PyValue& self, std::span<const PyValue> args) {
    PyValue x = PY_TRY(method_arg(args, 0, "append"));
    items_of(self).push_back(std::move(x));
    return PyValue::none();
}

PyResult list_extend(const PyValue& self, std::span<const PyValue> args) {
    const PyValue source = PY_TRY(method_arg(args, 0, "extend"));
    // The snapshot comes first, so a list extended with itself doubles.
    std::vector<PyValue> added = PY_TRY(py_iter(source));
    std::vector<PyValue>& items = items_of(self);
    // The snapshot belongs to this call alone, so its items can be moved into the list instead of
    // copied.
    items.insert(items.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    return PyValue::none();
}

// [1, 2, 3].insert(i, x): i = -10 puts x first, 10 last, -1 before the 3.
PyResult list_insert(const PyValue& self, std::span<const PyValue> args) {
    std::vector<PyValue>& items = items_of(self);
    const std::size_t n = items.size();
    const PyValue at = PY_TRY(method_arg(args, 0, "insert"));
    const int64_t i = PY_TRY(arg_int(at));
    PyValue x = PY_TRY(method_arg(args, 1, "insert"));
    // The 128-bit type holds both the size and a negative index without wraparound, which adding
    // an int64_t to a size_t would not. With n = 3, i = -1 gives 2 and i = -10 gives -7.
    const __int128 want = i >= 0 ? static_cast<__int128>(i) : static_cast<__int128>(n) + i;
    // Out-of-range positions are clamped, not rejected: -7 becomes 0 and 10 becomes n = 3, which
    // is the end iterator and therefore an append.
    const std::size_t p = want < 0 ? 0 : want > static_cast<__int128>(n) ? n : static_cast<std::size_t>(want);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(p), std::move(x));
    return PyValue::none();
}

PyResult list_appendleft(const PyValue& self, std::span<const PyValue> args) {
    PyValue x = PY_TRY(method_arg(args, 0, "appendleft"));
    std::vector<PyValue>& items = items_of(self);
    items.insert(items.begin(), std::move(x));
    return PyValue::none();
}

PyResult list_pop(const PyValue& self, std::span<const PyValue> args) {
    std::vector<PyValue>& items = items_of(self);
    if (items.empty()) return index_error();  // before the argument is looked at
    // Without an argument the last item is taken. The subtraction cannot wrap, because the empty
    // list has already returned.
    std::size_t k = items.size() - 1;
    if (!args.empty()) {
        const int64_t i = PY_TRY(arg_int(args[0]));
        // Negative indexes count from the end, but unlike insert nothing is clamped. On three
        // items, pop(-1) takes index 2, while pop(-4) comes to -1 and is an index error.
        const __int128 at = i < 0 ? static_cast<__int128>(i) + static_cast<__int128>(items.size()) : i;
        if (at < 0 || at >= static_cast<__int128>(items.size())) return index_error();
        k = static_cast<std::size_t>(at);
    }
    // The value has to be moved out before erase, which shifts the later items down over slot k.
    PyValue out = std::move(items[k]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
    return out;
}

// Erasing at the front shifts every remaining item, so a popleft costs time proportional to the
// length, as does appendleft. Extra arguments are ignored.
PyResult list_popleft(const PyValue& self, std::span<const PyValue>) {
    std::vector<PyValue>& items = items_of(self);
    if (items.empty()) return index_error();
    PyValue out = std::move(items.front());
    items.erase(items.begin());
    return out;
}

PyResult list_remove(const PyValue& self, std::span<const PyValue> args) {
    const PyValue x = PY_TRY(method_arg(args, 0, "remove"));
    std::vector<PyValue>& items = items_of(self);
    const std::optional<std::size_t> at = find_item(items, x);
    if (!at) return value_error("list.remove(x): x not in list");
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(*at));
    return PyValue::none();
}

// Same search as remove, but an absent item is not an error. One match at most is erased, so later
// duplicates stay.
PyResult list_discard(const PyValue& self, std::span<const PyValue> args) {
    const PyValue x = PY_TRY(method_arg(args, 0, "discard"));
    std::vector<PyValue>& items = items_of(self);
    if (const std::optional<std::size_t> at = find_item(items, x))
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(*at));
    return PyValue::none();
}

// Keeps the list free of new duplicates by a linear search, and the order of first insertion is
// preserved. Adding many items this way is quadratic; list_update avoids that.
PyResult list_add(const PyValue& self, std::span<const PyValue> args) {
    PyValue x = PY_TRY(method_arg(args, 0, "add"));
    std::vector<PyValue>& items = items_of(self);
    if (!find_item(items, x)) items.push_back(std::move(x));
    return PyValue::none();
}

// [1, 2].update([2, 3, 3]) gives [1, 2, 3]. The items already present are
// kept in a hashed set, so adding m items to n costs O(n + m), not O(n * m).
PyResult list_update(const PyValue& self, std::span<const PyValue> args) {
    const PyValue source = PY_TRY(method_arg(args, 0, "update"));
    std::vector<PyValue> added = PY_TRY(py_iter(source));
    std::vector<PyValue>& items = items_of(self);
    // Lives for this call only. It starts with the list's present items and then also takes each
    // new one, which is how repeats within the argument itself are caught.
    PySet present;
    for (const PyValue& item : items) present.add(item);
    // add reports whether the item was new. In the example above, 2 is refused, the first 3 is
    // accepted and appended, and the second 3 is refused. The item is moved into the list only
    // after the set has seen it, since a moved-from value could no longer be compared.
    for (PyValue& item : added)
        if (present.add(item)) items.push_back(std::move(item));
    return PyValue::none();
}

PyResult list_index(const PyValue& self, std::span<const PyValue> args) {
    return sequence_index(items_of(self), args);
}

PyResult list_count(const PyValue& self, std::span<const PyValue> args) {
    return sequence_count(items_of(self), args);
}

PyResult list_reverse(const PyValue& self, std::span<const PyValue>) {
    std::vector<PyValue>& items = items_of(self);
    // j is one past the right-hand item, so an empty list stops at once without computing size -
    // 1. For three items, 0 and 2 are swapped, then i = 1 and j = 2 end the loop with the middle
    // item in place.
    for (std::size_t i = 0, j = items.size(); i + 1 < j; ++i, --j) items[i].swap(items[j - 1]);
    return PyValue::none();
}

// The copy is shallow: the new list has its own sequence of items, but a nested list is the same
// object in both.
PyResult list_copy(const PyValue& self, std::span<const PyValue>) { return py_list_from_vec(items_of(self)); }

PyResult list_clear(const PyValue& self, std::span<const PyValue>) {
    // Swap out first: releasing an item may release the last reference to
    // something that refers back to this list.
    std::vector<PyValue> old;
    old.swap(items_of(self));
    return PyValue::none();
}

// A list method can be called only if it has a row here. A new one needs a function with the
// MethodFn signature, and it must check its own arguments, as dispatch does not count them.
constexpr MethodRow kListMethods[] = {
    {"append", list_append},   {"extend", list_extend},   {"insert", list_insert},
    {"appendleft", list_appendleft}, {"pop", list_pop},   {"popleft", list_popleft},
    {"remove", list_remove},   {"discard", list_discard}, {"add", list_add},
    {"update", list_update},   {"index", list_index},     {"count", list_count},
    {"reverse", list_reverse}, {"copy", list_copy},       {"clear", list_clear},
};

// ---------------------------------------------------------------------------
// Tuples

PyResult tuple_index(const PyValue& self, std::span<const PyValue> args) {
    return sequence_index(self.as_tuple().items, args);
}

PyResult tuple_count(const PyValue& self, std::span<const PyValue> args) {
    return sequence_count(self.as_tuple().items, args);
}

// Holds only methods that read, so a tuple receiver cannot be changed through this table.
constexpr MethodRow kTupleMethods[] = {{"index", tuple_index}, {"count", tuple_count}};

// ---------------------------------------------------------------------------
// Dicts. Keys are found through the dict's hashed index under structural
// equality, so d.get(1.0) finds the key 1.

PyResult dict_get(const PyValue& self, std::span<const PyValue> args) {
    const PyValue key = PY_TRY(method_arg(args, 0, "get"));
    if (const PyValue* v = self.as_dict().find(key)) return *v;
    return method_default(args);
}

PyResult dict_pop(const PyValue& self, std::span<const PyValue> args) {
    const PyValue key = PY_TRY(method_arg(args, 0, "pop"));
    // erase removes the pair and hands back its value in one step, so the default is consulted
    // only when nothing was removed.
    if (std::optional<PyValue> v = self.as_dict().erase(key)) return std::move(*v);
    // Tests the argument count, not the value, so pop(k, None) returns None for an absent key
    // while pop(k) is a key error.
    if (args.size() >= 2) return args[1];
    return key_error(py_repr(key));
}

PyResult dict_setdefault(const PyValue& self, std::span<const PyValue> args) {
    const PyValue key = PY_TRY(method_arg(args, 0, "setdefault"));
    PyResult found = py_getitem(self, key);
    if (found.ok()) return found;
    // The second argument is demanded only once the lookup has failed: d.setdefault('a') succeeds
    // while 'a' is present and otherwise reports a missing argument.
    const PyValue fallback = PY_TRY(method_arg(args, 1, "setdefault"));
    PY_TRY(py_setitem(self, key, fallback));
    return fallback;
}

// Builds a separate list, not a live view, so later changes to the dict do not show in it and a
// caller may change the dict while walking the result. dict_values and dict_items work the same
// way.
PyResult dict_keys(const PyValue& self, std::span<const PyValue>) {
    std::vector<PyValue> out;
    out.reserve(self.as_dict().size());
    for (const PyPair& p : self.as_dict().items()) out.push_back(p.first);
    return py_list_from_vec(std::move(out));
}

PyResult dict_values(const PyValue& self, std::span<const PyValue>) {
    std::vector<PyValue> out;
    out.reserve(self.as_dict().size());
    for (const PyPair& p : self.as_dict().items()) out.push_back(p.second);
    return py_list_from_vec(std::move(out));
}

PyResult dict_items(const PyValue& self, std::span<const PyValue>) {
    std::vector<PyValue> out;
    out.reserve(self.as_dict().size());
    for (const PyPair& p : self.as_dict().items()) out.push_back(py_tuple_from_vec({p.first, p.second}));
    return py_list_from_vec(std::move(out));
}

PyResult dict_update(const PyValue& self, std::span<const PyValue> args) {
    const PyValue other = PY_TRY(method_arg(args, 0, "update"));
    // Checked before the first assignment, so a list of pairs or another non-dict argument fails
    // with the receiver untouched.
    if (!other.is_dict()) return unsupported("dict.update with a non-dict");
    // Copy the pairs before assigning: d.update(d) then reads a stable copy
    // and leaves d as it was.
    const std::span<const PyPair> source = other.as_dict().items();
    const std::vector<PyPair> pairs(source.begin(), source.end());
    // Later pairs overwrite equal keys. The first failing assignment ends the call, and there is
    // no rollback of the earlier ones.
    for (const PyPair& p : pairs) PY_TRY(py_setitem(self, p.first, p.second));
    return PyValue::none();
}

// The pairs are copied into a new dict, so adding or removing keys in one does not affect the
// other, though mutable values remain shared.
PyResult dict_copy(const PyValue& self, std::span<const PyValue>) {
    const std::span<const PyPair> pairs = self.as_dict().items();
    return py_dict_from_vec(std::vector<PyPair>(pairs.begin(), pairs.end()));
}

PyResult dict_clear(const PyValue& self, std::span<const PyValue>) {
    self.as_dict().clear();
    return PyValue::none();
}

constexpr MethodRow kDictMethods[] = {
    {"get", dict_get},       {"pop", dict_pop},       {"setdefault", dict_setdefault},
    {"keys", dict_keys},     {"values", dict_values}, {"items", dict_items},
    {"update", dict_update}, {"copy", dict_copy},     {"clear", dict_clear},
};

// ---------------------------------------------------------------------------
// str.translate

// Decodes one character of valid UTF-8 at pos, advancing pos; a malformed
// byte is returned as none and skipped by one byte.
std::optional<uint32_t> next_code_point(std::string_view s, std::size_t& pos) {
    // Requires pos < s.size(); the loop in translate_text guarantees it.
    const unsigned char b0 = static_cast<unsigned char>(s[pos]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, hence two bytes. A continuation
    // byte such as 0xA9 matches no pattern and gets 0, meaning malformed.
    std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    // The second test catches a sequence cut off by the end of the text, before the loop below
    // could read past it.
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return std::nullopt;
    }
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. For C3 A9
    // this starts at 3, and (3 << 6) | 0x29 gives 0xE9.
    uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[pos + k]);
        if ((b & 0xC0) != 0x80) {
            // Skips the lead byte alone, because the offending byte may start a character of its
            // own: in C3 41 the 41 is still read as 'A' on the next call.
            ++pos;
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += len;
    return cp;
}

PyResult str_translate(const PyValue& self, std::span<const PyValue> args) {
    const PyValue table = PY_TRY(method_arg(args, 0, "translate"));
    return translate_text(self.str_view(), table);
}

}  // namespace

PyResult translate_text(std::string_view text, const PyValue& table) {
    if (text.empty()) return py_str_from("");
    if (!table.is_dict()) return type_error("unsupported operand for translate");
    const PyDict& map = table.as_dict();
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Remembering where the character began lets an unmapped one be copied as its original
        // bytes, malformed bytes included, with no re-encoding.
        const std::size_t start = pos;
        const std::optional<uint32_t> cp = next_code_point(text, pos);
        // A malformed byte has no code point to look up, so it takes the same path as a character
        // absent from the table.
        const PyValue* to = cp ? map.find(PyValue::small_int(*cp)) : nullptr;
        if (!to) {
            out.append(text.substr(start, pos - start));
        } else if (to->is_none()) {
            // deleted
        } else if (to->is_small_int()) {
            const int64_t c = to->as_small_int();
            // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so they are refused
            // before append_utf8. An entry is checked only when its character occurs in the text.
            if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return value_error("chr() arg not in range");
            append_utf8(out, static_cast<uint32_t>(c));
        } else if (to->is_str()) {
            // The replacement goes straight to the output and is not scanned again, so a table
            // mapping 'a' to 'aa' cannot loop.
            out.append(to->str_view());
        } else {
            return type_error("character mapping must return integer, None or str");
        }
    }
    return py_str_take(std::move(out));
}

PyResult call_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    switch (self.kind()) {
        case PyKind::Str:
            // translate has to be caught before the general string dispatcher, which receives
            // every other name.
            if (name == "translate") return str_translate(self, args);
            return call_str_method(name, self, args);
        case PyKind::Pattern: return pattern_method(self, name, args);
        case PyKind::Match: return match_method(self, name, args);
        case PyKind::Set: return set_method(self, name, args);
        case PyKind::Expr:
        case PyKind::Poly: return expr_poly_method(self, name, args);
        case PyKind::List: return dispatch(kListMethods, self, name, args);
        case PyKind::Tuple: return dispatch(kTupleMethods, self, name, args);
        case PyKind::Dict: return dispatch(kDictMethods, self, name, args);
        default:
            // The numeric kinds share this branch, and args is dropped here, so surplus arguments
            // to a number's method go unnoticed.
            if (is_number_kind(self.kind())) return number_method(self, name);
            return unknown_method(name);  // None, functions and mpf values have no methods
    }
}

}  // namespace ze
