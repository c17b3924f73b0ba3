#include "handwritten/discrete_math.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "handwritten/handwritten.h"
#include "handwritten/odd_sieve.h"
#include "base/numtext.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"
#include "runtime/natsort.h"


namespace ze {

namespace {

constexpr int64_t kCountingLimit = 5000000;
constexpr int64_t kNthPrimeLimit = 300000;

std::string whole_number_message(std::string_view name) { return std::string(name) + " must be a whole number"; }
std::string at_least_message(std::string_view name, int64_t lower) {
    return std::string(name) + " must be at least " + std::to_string(lower);
}
std::string at_most_message(std::string_view name, int64_t upper) {
    return std::string(name) + " must be at most " + std::to_string(upper) + " in size";
}

PyResultOf<int64_t> within(int64_t v, std::string_view name, int64_t lower, int64_t upper) {
    if (v < lower) return value_error(at_least_message(name, lower));
    if (v > upper) return value_error(at_most_message(name, upper));
    return v;
}

// Digits with single underscores between them, after one optional sign.
bool is_underscored_integer(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    if (body.empty() || body.front() == '_' || body.back() == '_') return false;
    if (body.find("__") != std::string_view::npos) return false;
    for (const char c : body) {
        if (!(c >= '0' && c <= '9') && c != '_') return false;
    }
    return true;
}

// Up to 5,000,000 the count is at most 348,513 and fits any int.
int64_t count_primes_to(int64_t x) {
    return x < 2 ? 0 : static_cast<int64_t>(count_primes_upto(static_cast<uint64_t>(x)));
}

PyValue one_entry_dict(std::string_view key, int64_t v) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    pairs.emplace_back(py_str_from(key), PyValue::small_int(v));
    return py_dict_from_vec(std::move(pairs));
}

PyResult prime_counting(std::span<const PyValue> args) {
    const PyValue arg = PY_TRY(arg_at(args, 0, "x", "prime_counting"));
    const int64_t x = PY_TRY(read_bounded_int(arg, "x", 0, kCountingLimit));
    return one_entry_dict("count", count_primes_to(x));
}

// The sieve bound n(ln n + ln ln n) + 3 lies above the n-th prime for every
// n from 6 on; below that the primes up to 15 suffice.
uint64_t nth_prime_bound(int64_t n) {
    if (n < 6) return 15;
    const double x = static_cast<double>(n);
    const double b = x * (std::log(x) + std::log(std::log(x)));
    const uint64_t whole = !(b > 0) ? 0
                           : b >= 0x1p64 ? std::numeric_limits<uint64_t>::max()
                                         : static_cast<uint64_t>(b);
    return whole + 3;
}

PyResult nth_prime(std::span<const PyValue> args) {
    const PyValue arg = PY_TRY(arg_at(args, 0, "n", "nth_prime"));
    const int64_t n = PY_TRY(read_bounded_int(arg, "n", 1, kNthPrimeLimit));
    const std::optional<uint64_t> p = nth_prime_upto(static_cast<uint64_t>(n), nth_prime_bound(n));
    if (!p) return value_error("internal bound too small");
    return one_entry_dict("prime", static_cast<int64_t>(*p));
}

// The count of primes up to x for the checks of prime_counting and
// nth_prime. x is an int, or anything float() takes, truncated. The checks
// only pass what their runs have bounded; a larger x is refused here rather
// than sieved, so no call can ask for gigabytes.
PyResult odd_sieve_count(std::span<const PyValue> args) {
    const PyValue arg = PY_TRY(arg_at(args, 0, "x", "_odd_sieve_count"));
    int64_t x = 0;
    if (arg.is_small_int()) {
        x = arg.as_small_int();
    } else {
        const double f = PY_TRY(py_to_float(arg));
        x = std::isnan(f) ? 0
            : f >= 0x1p63 ? std::numeric_limits<int64_t>::max()
            : f < -0x1p63 ? std::numeric_limits<int64_t>::min()
                          : static_cast<int64_t>(f);
    }
    if (x > kCountingLimit) return value_error(at_most_message("x", kCountingLimit));
    return PyValue::small_int(count_primes_to(x));
}

// The neighbours of `key` in graph, in natural order: the keys of a dict
// (its insertion order before sorting), else the items of any iterable.
PyResultOf<std::vector<PyValue>> sorted_keys(const PyValue& container, const PyValue& key) {
    const PyValue item = PY_TRY(py_getitem(container, key));
    std::vector<PyValue> items;
    if (item.is_dict()) {
        for (const auto& [k, v] : item.as_dict().items()) items.push_back(k);
    } else {
        items = PY_TRY(py_iter(item));
    }
    std::optional<PyError> failure;
    natural_sort(items, failure);
    if (failure) return std::move(*failure);
    return items;
}

// Preorder of a depth-first search on an explicit stack, so a long path
// does not reach the thread's stack limit.
PyResult dfs(std::span<const PyValue> args) {
    const PyValue graph = PY_TRY(arg_at(args, 0, "graph", "_dfs"));
    const PyValue start = args.size() > 1 ? args[1] : PyValue::none();
    struct Frame {
        std::vector<PyValue> neighbours;
        std::size_t next = 0;
    };
    // Membership by equality, as a search through the visited list would
    // find it, but through the set's hash index: a long path stays linear.
    PySet seen({start});
    std::vector<PyValue> order{start};
    std::vector<Frame> stack;
    stack.push_back({PY_TRY(sorted_keys(graph, start)), 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        std::optional<PyValue> found;
        while (top.next < top.neighbours.size()) {
            const PyValue& w = top.neighbours[top.next++];
            if (!seen.contains(w)) {
                found = w;
                break;
            }
        }
        if (!found) {
            stack.pop_back();
            continue;
        }
        seen.add(*found);
        order.push_back(*found);
        std::vector<PyValue> next = PY_TRY(sorted_keys(graph, *found));  // `top` may dangle after the push
        stack.push_back({std::move(next), 0});
    }
    return py_list_from_vec(std::move(order));
}

}  // namespace

std::optional<PyResult> call_discrete_math(std::string_view function, std::span<const PyValue> args) {
    if (function == "prime_counting") return prime_counting(args);
    if (function == "nth_prime") return nth_prime(args);
    if (function == "_odd_sieve_count") return odd_sieve_count(args);
    if (function == "_dfs") return dfs(args);
    return std::nullopt;
}

PyResultOf<int64_t> read_bounded_int(const PyValue& value, std::string_view name, int64_t lower, int64_t upper) {
    if (value.is_bool()) return value_error(whole_number_message(name));
    if (value.is_small_int()) return within(value.as_small_int(), name, lower, upper);
    if (value.is_big_int()) return value_error(at_most_message(name, upper));
    if (value.is_float()) {
        const double f = value.as_float();
        if (!std::isfinite(f) || f != std::trunc(f)) return value_error(whole_number_message(name));
        if (std::fabs(f) >= 9.2e18) return value_error(at_most_message(name, upper));
        return within(static_cast<int64_t>(f), name, lower, upper);
    }
    const std::string text(strip_white_space(py_str(value)));
    if (!is_underscored_integer(text)) return value_error(whole_number_message(name));
    std::string digits;
    for (const char c : text) {
        if (c != '_' && c != '+') digits += c;
    }
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size()) return value_error(at_most_message(name, upper));
    return within(v, name, lower, upper);
}

std::vector<uint8_t> prime_sieve(uint64_t n) {
    std::vector<uint8_t> sieve(n + 1, 1);
    for (uint64_t k = 0; k < 2 && k <= n; ++k) sieve[k] = 0;
    for (uint64_t i = 2; i * i <= n; ++i) {
        if (sieve[i] == 0) continue;
        for (uint64_t j = i * i; j <= n; j += i) sieve[j] = 0;
    }
    return sieve;
}

}  // namespace ze
