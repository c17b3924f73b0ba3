/*
 * Implements four library calls over plain runtime values. Each one copies its iterable into a
 * vector through py_iter before walking it, so a callback cannot disturb the walk by changing the
 * source. Combinations are counted before they are built, which lets an oversized request fail
 * without allocating its tuples.
 */
#include "runtime/pyfunctools.h"

#include <new>
#include <vector>

#include "runtime/pydict.h"
#include "runtime/pyfunc.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"
#include "runtime/pysort.h"

namespace ze {

namespace {

PyError too_many_combinations() { return unsupported("an integer beyond 64 bits"); }

// C(n, r) when it is at most `cap`, else none. The partial products
// C(n, k) for k up to min(r, n - r) only grow, so the first one beyond the
// cap decides.
std::optional<uint64_t> capped_binomial(uint64_t n, uint64_t r, uint64_t cap) {
    if (r > n) return 0;
    // C(n, r) equals C(n, n - r), so the shorter side is used. C(100, 98) = 4950 takes 2 steps,
    // while climbing to 98 would pass through C(100, 50) and break the cap on the way.
    const uint64_t k = r < n - r ? r : n - r;
    unsigned __int128 c = 1;
    for (uint64_t i = 0; i < k; ++i) {
        // c is at most cap before the multiplication, so both factors are below 2^64 and the
        // product fits 128 bits. C(5, 2) runs 5, then 5 * 4 / 2 = 10.
        c = c * (n - i) / (i + 1);  // exact: a binomial coefficient each time
        if (c > cap) return std::nullopt;
    }
    return static_cast<uint64_t>(c);
}

// Needs r <= n and count == C(n, r). pos stays strictly increasing: for n = 4, r = 2, after [0, 3]
// the last index is at its limit 3, so the first moves to 1 and the rest restart right behind it,
// giving [1, 2].
PyResult build_combinations(const std::vector<PyValue>& items, std::size_t r, uint64_t count) {
    const std::size_t n = items.size();
    std::vector<PyValue> out;
    out.reserve(count);
    std::vector<std::size_t> pos(r);
    for (std::size_t i = 0; i < r; ++i) pos[i] = i;
    while (true) {
        std::vector<PyValue> t;
        t.reserve(r);
        for (const std::size_t p : pos) t.push_back(items[p]);
        out.push_back(py_tuple_from_vec(std::move(t)));
        // The last index whose position can still move right.
        std::size_t i = r;
        while (i > 0 && pos[i - 1] == n - r + (i - 1)) --i;
        // Every position is at its right limit. With r = 0 this holds at once, so the result is
        // one empty tuple.
        if (i == 0) break;
        ++pos[i - 1];
        for (std::size_t j = i; j < r; ++j) pos[j] = pos[j - 1] + 1;
    }
    return py_list_from_vec(std::move(out));
}

}  // namespace

PyResult functools_reduce(const PyValue& f, const PyValue& iterable, const std::optional<PyValue>& initial) {
    const std::vector<PyValue> items = PY_TRY(py_iter(iterable));
    std::size_t next = 0;
    PyValue running;
    if (initial) {
        running = *initial;
    } else {
        if (items.empty()) return type_error("reduce() of empty iterable with no initial value");
        running = items[0];
        next = 1;
    }
    for (; next < items.size(); ++next) {
        // The array holds its own references to both values during the call. f is first examined
        // by call_value, so a non-callable f goes unnoticed when no call is needed.
        const PyValue args[2] = {running, items[next]};
        running = PY_TRY(call_value(f, args));
    }
    return running;
}

PyResult make_counter(const PyValue& x) {
    if (x.is_dict()) return unsupported("Counter of a mapping");
    const std::vector<PyValue> items = PY_TRY(py_iter(x));
    PyValue result = py_new_dict();
    // counts refers into the dict that result owns.
    PyDict& counts = result.as_dict();
    for (const PyValue& item : items) {
        if (PyValue* c = counts.find(item)) *c = PyValue::small_int(c->as_small_int() + 1);  // at most items.size()
        else counts.set(item, PyValue::small_int(1));
    }
    return result;
}

PyResult itertools_combinations(std::span<const PyValue> args) {
    const PyValue missing;
    const PyValue& iterable = args.size() > 0 ? args[0] : missing;
    const PyValue& r_arg = args.size() > 1 ? args[1] : missing;
    const std::vector<PyValue> items = PY_TRY(py_iter(iterable));
    if (r_arg.is_none()) return unsupported_operand("combinations");
    int64_t r = 0;
    switch (r_arg.kind()) {
        case PyKind::Bool:
        case PyKind::Int: r = r_arg.as_i64(); break;
        case PyKind::BigInt: return unsupported("an integer beyond 64 bits");
        default: return type_error("an integer is required");
    }
    if (r < 0) return value_error("r must be non-negative");
    const uint64_t n = items.size();
    const auto ur = static_cast<uint64_t>(r);
    // Also guarantees the r <= n that build_combinations relies on.
    if (ur > n) return py_list_from_vec({});
    const std::optional<uint64_t> count = capped_binomial(n, ur, kMaxCombinations);
    if (!count) return too_many_combinations();
    // Dividing the limit avoids an overflowing product, and ur > 0 guards the division. For r = 20
    // at most 5,000,000 tuples pass.
    if (ur > 0 && *count > kMaxCombinationItems / ur) return too_many_combinations();
    try {
        return build_combinations(items, static_cast<std::size_t>(ur), *count);
    } catch (const std::bad_alloc&) {
        return other_error("out of memory");
    }
}

PyResult nsmallest_two(const PyValue& iterable) {
    // The sort works in place on this fresh list, so the caller's list keeps its order.
    std::vector<PyValue> items = PY_TRY(py_iter(iterable));
    const PyValue list = py_list_from_vec(std::move(items));
    PY_TRY(list_sort(list, std::nullopt, false));
    std::vector<PyValue>& sorted = list.as_list().items;
    if (sorted.size() > 2) sorted.resize(2);
    return list;
}

}  // namespace ze
