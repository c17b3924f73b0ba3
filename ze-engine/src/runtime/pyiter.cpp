/*
 * Iteration, indexing, slicing, membership and bulk loading for the built-in containers. py_iter
 * copies the items of a value into a vector, and most functions here that consume an iterable go
 * through it, so later changes to the source do not reach them. PyIter is the step-by-step form:
 * it reads a list live and any other kind from such a copy. Positions in a str count characters,
 * not bytes, so text that is not ASCII needs a walk over its UTF-8 bytes.
 */
#include "runtime/pyiter.h"

#include <string>
#include <string_view>

#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyre.h"

namespace ze {

namespace {

PyError not_iterable() { return type_error("object is not iterable"); }

// Bytes after the first of a UTF-8 character have the top bits 10. In the two bytes C3 A9 of one
// character, C3 masks to C0 and starts it, while A9 masks to 80 and continues it.
bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offsets of the characters of a text, plus the end offset: character
// k spans bytes [starts[k], starts[k + 1]).
std::vector<std::size_t> char_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!is_utf8_continuation(text[i])) starts.push_back(i);
    // The end offset gives the last character an upper bound too. An "a" followed by a two-byte
    // character yields 0, 1, 3, and an empty text yields just 0.
    starts.push_back(text.size());
    return starts;
}

// The one-character str at character position k of a str value.
PyValue char_at(const PyStr& s, std::size_t k) {
    // k must be below the character count, as py_index_arg ensures for py_getitem. In ASCII text
    // the character position is the byte position; otherwise each lookup walks from the start of
    // the text.
    const std::string_view text = s.text;
    if (s.ascii) return py_str_from(text.substr(k, 1));
    std::size_t pos = 0;
    for (std::size_t seen = 0; seen < k; ++seen) {
        ++pos;
        while (pos < text.size() && is_utf8_continuation(text[pos])) ++pos;
    }
    std::size_t end = pos + 1;
    while (end < text.size() && is_utf8_continuation(text[end])) ++end;
    return py_str_from(text.substr(pos, end - pos));
}

// The positions a slice takes from a sequence of n items: start, start +
// step, ... while before stop (or after it, for a negative step). Computed in
// 128 bits so that no bound or step, INT64_MIN included, can overflow.
struct SliceWalk {
    // at(k) is meaningful for k < count, where the position lies in [0, n). With count 0, start
    // may be n or -1, which is no item.
    __int128 start = 0;
    __int128 step = 1;
    std::size_t count = 0;
    std::size_t at(std::size_t k) const { return static_cast<std::size_t>(start + step * static_cast<__int128>(k)); }
};

PyResultOf<SliceWalk> resolve_slice(std::size_t length, std::optional<int64_t> start, std::optional<int64_t> stop,
                                    std::optional<int64_t> step) {
    const __int128 n = static_cast<__int128>(length);
    const __int128 s = step.value_or(1);
    if (s == 0) return value_error("slice step cannot be zero");
    // A negative bound counts from the end: -1 in a sequence of 5 becomes 4. It may still be out
    // of range afterwards, which clamp settles, so slice bounds raise no index error.
    const auto adjust = [n](int64_t v) { return v < 0 ? static_cast<__int128>(v) + n : static_cast<__int128>(v); };
    const auto clamp = [](__int128 v, __int128 lo, __int128 hi) { return v < lo ? lo : (v > hi ? hi : v); };
    SliceWalk w;
    w.step = s;
    __int128 first = 0;
    __int128 last = 0;
    if (s > 0) {
        first = start ? clamp(adjust(*start), 0, n) : 0;
        last = stop ? clamp(adjust(*stop), 0, n) : n;
        // Rounds the division up, so a last partial step still counts: 5 items with step 2 give (5
        // + 2 - 1) / 2 = 3 positions, 0, 2 and 4.
        if (last > first) w.count = static_cast<std::size_t>((last - first + s - 1) / s);
    } else {
        // Walking backwards, the range is [-1, n - 1], where -1 means before the first item and
        // lets position 0 be included. The default stop is this raw -1, while a stop of -1 from
        // the caller has already become n - 1. Five items with step -2 give first 4, last -1 and
        // count 3: positions 4, 2, 0.
        first = start ? clamp(adjust(*start), -1, n - 1) : n - 1;
        last = stop ? clamp(adjust(*stop), -1, n - 1) : -1;
        if (first > last) w.count = static_cast<std::size_t>((first - last + (-s) - 1) / (-s));
    }
    w.start = first;
    return w;
}

// Stores key: value into a dict by the item-assignment rule.
void dict_store(PyDict& d, const PyValue& key, PyValue value) { d.set(key, std::move(value)); }

}  // namespace

// The vector is the caller's own, so the container may change while it is walked. The items are
// further references to the same values, not deep copies.
PyResultOf<std::vector<PyValue>> py_iter(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::Str: {
            std::vector<PyValue> out;
            out.reserve(v.as_str().length);
            const std::string_view text = v.str_view();
            std::size_t pos = 0;
            while (std::optional<PyValue> ch = next_char_str(text, pos)) out.push_back(std::move(*ch));
            return out;
        }
        case PyKind::List: return v.as_list().items;
        case PyKind::Tuple: return v.as_tuple().items;
        case PyKind::Set: {
            const std::span<const PyValue> items = v.as_set().items();
            return std::vector<PyValue>(items.begin(), items.end());
        }
        // Iterating a dict gives its keys without the values.
        case PyKind::Dict: {
            std::vector<PyValue> keys;
            keys.reserve(v.as_dict().size());
            for (const PyPair& p : v.as_dict().items()) keys.push_back(p.first);
            return keys;
        }
        default: return not_iterable();
    }
}

PyResultOf<PyIter> py_iter_start(const PyValue& v) {
    PyIter it;
    if (v.is_list()) {
        // Holding the list itself keeps it alive and lets the loop see changes made to it between
        // steps.
        it.list_ = v;
        return it;
    }
    it.items_ = PY_TRY(py_iter(v));
    return it;
}

std::optional<PyValue> py_iter_next(PyIter& it) {
    if (it.list_.is_list()) {
        // Looked up afresh on each call, because the list may have grown or shrunk since the last
        // one. Items appended during a loop are therefore visited, and a shortened list ends it
        // early.
        const std::vector<PyValue>& items = it.list_.as_list().items;
        const uint64_t i = it.index_++;
        if (i < items.size()) return items[i];
        return std::nullopt;
    }
    if (it.cursor_ >= it.items_.size()) return std::nullopt;
    // The snapshot belongs to the iterator and each slot is handed out once, so the item can be
    // moved instead of copied.
    return std::move(it.items_[it.cursor_++]);
}

// Turns an index into a position in [0, length). For length 3, -1 becomes 2, while -4 becomes -1
// and fails. A length of 0 refuses every index.
PyResultOf<std::size_t> py_index_arg(const PyValue& index, std::size_t length) {
    const int64_t i = PY_TRY(arg_int(index));
    __int128 k = i;
    if (k < 0) k += static_cast<__int128>(length);
    if (k < 0 || k >= static_cast<__int128>(length)) return index_error();
    return static_cast<std::size_t>(k);
}

PyResult py_getitem(const PyValue& container, const PyValue& key) {
    switch (container.kind()) {
        case PyKind::Str: {
            const PyStr& s = container.as_str();
            // s.length counts characters, which is the unit char_at expects.
            const std::size_t k = PY_TRY(py_index_arg(key, s.length));
            return char_at(s, k);
        }
        case PyKind::List: {
            const std::vector<PyValue>& items = container.as_list().items;
            return items[PY_TRY(py_index_arg(key, items.size()))];
        }
        case PyKind::Tuple: {
            const std::vector<PyValue>& items = container.as_tuple().items;
            return items[PY_TRY(py_index_arg(key, items.size()))];
        }
        case PyKind::Dict: {
            // The dict's value is returned as a new reference; a missing key is reported by its
            // repr.
            if (const PyValue* v = container.as_dict().find(key)) return *v;
            return key_error(py_repr(key));
        }
        case PyKind::Match: return match_group(container.as_match(), key);
        default: return type_error("object is not subscriptable");
    }
}

PyStatus py_setitem(const PyValue& container, const PyValue& key, PyValue value) {
    if (container.is_list()) {
        std::vector<PyValue>& items = container.as_list().items;
        // The position is settled before anything is written, so a bad index leaves the list as it
        // was. The const on container covers the handle, not the list behind it, so other holders
        // of the list see the change.
        const std::size_t k = PY_TRY(py_index_arg(key, items.size()));
        items[k] = std::move(value);
        return py_ok();
    }
    if (container.is_dict()) {
        dict_store(container.as_dict(), key, std::move(value));
        return py_ok();
    }
    return type_error("object does not support item assignment");
}

PyStatus py_delitem(const PyValue& container, const PyValue& key) {
    if (container.is_list()) {
        std::vector<PyValue>& items = container.as_list().items;
        const std::size_t k = PY_TRY(py_index_arg(key, items.size()));
        // Later items move down by one, so the cost grows with their number.
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
        return py_ok();
    }
    if (container.is_dict()) {
        if (!container.as_dict().erase(key)) return key_error(py_repr(key));
        return py_ok();
    }
    return type_error("object doesn't support item deletion");
}

PyResult py_getslice(const PyValue& v, std::optional<int64_t> start, std::optional<int64_t> stop,
                     std::optional<int64_t> step) {
    if (v.is_str()) {
        const PyStr& s = v.as_str();
        const std::string_view text = s.text;
        // Resolved against the character count; the branches below turn the positions into bytes.
        const SliceWalk w = PY_TRY(resolve_slice(s.length, start, stop, step));
        std::string out;
        if (s.ascii) {
            out.reserve(w.count);
            for (std::size_t k = 0; k < w.count; ++k) out.push_back(text[w.at(k)]);
        } else {
            // Built once, the table makes each position a direct lookup, where char_at would walk
            // the text again for every character.
            const std::vector<std::size_t> starts = char_starts(text);
            for (std::size_t k = 0; k < w.count; ++k) {
                const std::size_t c = w.at(k);
                out.append(text.substr(starts[c], starts[c + 1] - starts[c]));
            }
        }
        return py_str_take(std::move(out));
    }
    // Shared by the three sequence sources below. The result holds new references, and even a full
    // slice is a separate container.
    const auto take = [&](const auto& items) -> PyResultOf<std::vector<PyValue>> {
        const SliceWalk w = PY_TRY(resolve_slice(items.size(), start, stop, step));
        std::vector<PyValue> out;
        out.reserve(w.count);
        for (std::size_t k = 0; k < w.count; ++k) out.push_back(items[w.at(k)]);
        return out;
    };
    if (v.is_tuple()) return py_tuple_from_vec(PY_TRY(take(v.as_tuple().items)));
    if (v.is_list()) return py_list_from_vec(PY_TRY(take(v.as_list().items)));
    // Any other kind is sliced as the items py_iter gives and comes back as a list; a kind that
    // cannot be iterated returns that error.
    const std::vector<PyValue> items = PY_TRY(py_iter(v));
    return py_list_from_vec(PY_TRY(take(items)));
}

PyResultOf<bool> py_contains(const PyValue& container, const PyValue& needle) {
    switch (container.kind()) {
        case PyKind::Str:
            if (!needle.is_str()) return type_error("a str is required");
            // A substring test, so an empty needle is found in any text. Comparing bytes is enough
            // for valid UTF-8, since no character's encoding begins inside another's.
            return container.str_view().find(needle.str_view()) != std::string_view::npos;
        case PyKind::Dict: return container.as_dict().contains(needle);
        case PyKind::Set: return container.as_set().contains(needle);
        case PyKind::List:
        case PyKind::Tuple: {
            // Equality runs no user code, so the items cannot change while
            // they are compared and need no snapshot.
            const std::vector<PyValue>& items =
                container.is_list() ? container.as_list().items : container.as_tuple().items;
            for (const PyValue& item : items)
                if (py_deep_equal(item, needle)) return true;
            return false;
        }
        default: return not_iterable();
    }
}

PyStatus py_dict_update(PyDict& dest, const PyValue& source) {
    if (source.is_dict()) {
        // Copy first: the source may be dest itself.
        const std::span<const PyPair> pairs = source.as_dict().items();
        const std::vector<PyPair> copy(pairs.begin(), pairs.end());
        for (const PyPair& p : copy) dict_store(dest, p.first, p.second);
        return py_ok();
    }
    // Beyond a dict, a list or tuple of pairs is accepted as source.
    if (!source.is_list() && !source.is_tuple()) return type_error("'object' is not a mapping");
    const std::vector<PyValue> elements = PY_TRY(py_iter(source));
    // Pairs are stored as they are reached, so when a later element fails, the earlier ones remain
    // in dest.
    for (const PyValue& element : elements) {
        // An element can be any iterable of two items: the string "ab" stores "b" under "a".
        std::vector<PyValue> pair = PY_TRY(py_iter(element));
        if (pair.size() != 2)
            return value_error("dictionary update sequence element has length " + std::to_string(pair.size()) +
                               "; 2 is required");
        dict_store(dest, pair[0], std::move(pair[1]));
    }
    return py_ok();
}

// PySet decides which values are equal, and the result follows the order of its items().
std::vector<PyValue> dedupe_values(std::vector<PyValue> items) {
    PySet kept;
    for (PyValue& v : items) kept.add(std::move(v));
    const std::span<const PyValue> members = kept.items();
    return std::vector<PyValue>(members.begin(), members.end());
}

PyResult builtin_set(const PyValue& v) {
    std::vector<PyValue> items = PY_TRY(py_iter(v));
    // result takes over the new set on the next line, and the raw pointer is used while result
    // keeps it alive. Iteration comes first, so a value that cannot be iterated returns before
    // anything is allocated here.
    auto* set = new PySet();
    PyValue result(PyKind::Set, set);
    for (PyValue& item : items) set->add(std::move(item));
    return result;
}

}  // namespace ze
