#include "runtime/natsort.h"

#include <algorithm>
#include <utility>

#include "runtime/pyfmt.h"

namespace ze {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Magnitudes as digit strings without leading zeros: more digits is larger,
// equal lengths compare digit by digit.
int compare_magnitudes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// -1, 0 or 1 as a comes before, with or after b.
int compare_keys(const NaturalKey& a, const NaturalKey& b) {
    if (a.numeric != b.numeric) return a.numeric ? -1 : 1;
    if (!a.numeric) {
        const int c = a.text.compare(b.text);  // bytes as unsigned: code point order
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    const int c = compare_magnitudes(a.text, b.text);
    return a.negative ? -c : c;
}

}  // namespace

PyResultOf<NaturalKey> _nkey(std::string_view text) {
    if (text.empty() || text == "-") return NaturalKey{false, false, std::string(text)};
    const bool negative = text.front() == '-';
    const std::string_view rest = negative ? text.substr(1) : text;
    if (std::all_of(rest.begin(), rest.end(), is_ascii_digit)) {
        const std::size_t first = rest.find_first_not_of('0');
        const std::string_view digits = first == std::string_view::npos ? std::string_view{} : rest.substr(first);
        return NaturalKey{true, negative && !digits.empty(), std::string(digits)};
    }
    return NaturalKey{false, false, std::string(text)};
}

bool natural_less(const PyValue& a, const PyValue& b, std::optional<PyError>& error_slot) {
    PyResultOf<NaturalKey> ka = _nkey(py_str(a));
    if (!ka.ok()) {
        error_slot = std::move(ka).error();
        return false;
    }
    PyResultOf<NaturalKey> kb = _nkey(py_str(b));
    if (!kb.ok()) {
        error_slot = std::move(kb).error();
        return false;
    }
    return compare_keys(ka.value(), kb.value()) < 0;
}

namespace {

// Bottom-up merge sort of `items`: stable, and safe with a comparison that
// fails (answers false) on some pairs, where std::stable_sort's requirement
// of a strict weak order would not hold. A merge takes from the right run
// only when it is strictly before: ties keep the left (earlier) item first.
template <class T, class Less>
void merge_sort(std::vector<T>& items, const Less& less) {
    const std::size_t n = items.size();
    std::vector<T> buffer(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                if (less(items[j], items[i])) buffer[k++] = std::move(items[j++]);
                else buffer[k++] = std::move(items[i++]);
            }
            while (i < mid) buffer[k++] = std::move(items[i++]);
            while (j < hi) buffer[k++] = std::move(items[j++]);
        }
        items.swap(buffer);
    }
}

}  // namespace

void natural_sort(std::vector<PyValue>& v, std::optional<PyError>& error_slot) {
    const std::size_t n = v.size();
    // When every key can be made, each is made once and the same merges run
    // on the positions: the same comparisons give the same order.
    std::vector<NaturalKey> keys;
    keys.reserve(n);
    for (const PyValue& x : v) {
        PyResultOf<NaturalKey> k = _nkey(x.is_str() ? std::string(x.str_view()) : py_str(x));
        if (!k.ok()) break;
        keys.push_back(std::move(k).value());
    }
    if (keys.size() == n) {
        std::vector<std::size_t> at(n);
        for (std::size_t i = 0; i < n; ++i) at[i] = i;
        merge_sort(at, [&](std::size_t a, std::size_t b) { return compare_keys(keys[a], keys[b]) < 0; });
        std::vector<PyValue> sorted;
        sorted.reserve(n);
        for (const std::size_t i : at) sorted.push_back(std::move(v[i]));
        v.swap(sorted);
        return;
    }
    merge_sort(v, [&](const PyValue& a, const PyValue& b) { return natural_less(a, b, error_slot); });
}

}  // namespace ze
