// The minimal sum of products of a function of 1 to 6 variables A..F given
// by its true rows and, optionally, rows whose value does not matter.
//     minterms 0, 2, 8, 10, 13, 15, don't-cares 5, 7, 4 variables    "B & D | ~B & ~D"
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/logic/minimise.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyiter.h"
#include "runtime/pyfmt.h"

namespace dm::procedures::minimal_sop_minterms {

namespace {

using ze::PyValue;

// Variable names by position, counting up from 'A': v = 3 gives A, B, C. The callers keep v at 6
// or below, so the names stay within A to F.
std::vector<std::string> letters(int64_t v) {
    std::vector<std::string> out;
    for (int64_t i = 0; i < v; ++i) out.emplace_back(1, static_cast<char>('A' + i));
    return out;
}

// Distinct rows in ascending order.
std::vector<uint32_t> distinct_rows(const std::vector<int64_t>& xs) {
    // A 64-bit set with one bit per row, so duplicates merge and the scan below yields ascending
    // order: 5, 2, 5 sets bits 2 and 5 and returns 2, 5. Entries must already lie in 0 to 63,
    // since a shift outside that range is undefined; both callers check this first.
    uint64_t seen = 0;
    for (const int64_t x : xs) seen |= uint64_t{1} << x;
    std::vector<uint32_t> out;
    for (uint32_t r = 0; r < 64; ++r)
        if (seen >> r & 1U) out.push_back(r);
    return out;
}

// Tested before the list validation, so a None input is taken as an empty set of rows instead of
// being passed to the list reader.
bool stands_for_no_rows(const PyValue& x) {
    return x.is_none() || ze::py_deep_equal(x, ze::py_str_from("")) || ze::py_deep_equal(x, ze::py_list_from_vec({}));
}

ze::PyResultOf<std::vector<uint32_t>> rows_input(const PyValue& x, std::string_view name, int64_t v) {
    if (stands_for_no_rows(x)) return std::vector<uint32_t>();
    // v variables give 2^v rows numbered from 0, so v = 3 makes the last row 7.
    const int64_t last = (int64_t{1} << v) - 1;
    ze::PyResult read = require_integer_list(x, name, PyValue::small_int(0), PyValue::small_int(last),
                                             PyValue::small_int(0), PyValue::small_int(64));
    if (!read.ok()) {
        // An entry outside the table: say which rows there are.
        ze::PyError e = std::move(read).error();
        // Recognises a range refusal by its wording, so this test depends on the message text of
        // require_integer_list. Other errors pass through unchanged. With v = 3, a minterm of 9 is
        // reported as "each minterm is a row number from 0 to 7 for 3 variables".
        if (e.kind == ze::PyErrorKind::Value && e.message.rfind("each ", 0) == 0 &&
            (e.message.find(" must be at least ") != std::string::npos ||
             e.message.find(" must be at most ") != std::string::npos))
            e.message = std::string(name == "minterms" ? "each minterm" : "each don't-care") +
                        " is a row number from 0 to " + std::to_string(last) + " for " + std::to_string(v) +
                        (v == 1 ? " variable" : " variables");
        return e;
    }
    const PyValue list = std::move(read).value();
    std::vector<int64_t> xs;
    for (const PyValue& e : list.as_list().items) xs.push_back(e.as_small_int());
    return distinct_rows(xs);
}

}  // namespace

ze::PyResult run(std::span<const PyValue> args) {
    // Read first although it is the second argument, because the range of valid rows depends on
    // it.
    const int64_t v = PY_TRY(require_integer(args[1], "variables", PyValue::small_int(1), PyValue::small_int(6))).as_small_int();
    const std::vector<uint32_t> minterms = PY_TRY(rows_input(args[0], "minterms", v));
    const std::vector<uint32_t> dont_cares = PY_TRY(rows_input(args[2], "dont_cares", v));
    for (const uint32_t m : minterms)
        for (const uint32_t d : dont_cares)
            if (m == d) return ze::value_error("a row cannot be both a minterm and a don't-care");
    return logic::minimal_sop(static_cast<int>(v), minterms, dont_cares, letters(v));
}

// Recomputes the rows from the inputs and reads the expression back.
ze::PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const int64_t n = PY_TRY(ze::arg_int(PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "variables"))))));
    // Keeps the shift below and the 64-bit set in distinct_rows within range.
    if (n < 0 || n > 6) return PyValue::boolean(false);
    auto rows_of = [&](const PyValue& xs) -> ze::PyResultOf<std::vector<uint32_t>> {
        std::vector<int64_t> rows;
        for (const PyValue& x : PY_TRY(ze::py_iter(xs))) {
            const int64_t r = PY_TRY(ze::arg_int(PY_TRY(ze::builtin_int(x))));
            // A bad row ends the check with a Value error, not a false verdict.
            if (r < 0 || r >= (int64_t{1} << n)) return ze::value_error("row out of range");
            rows.push_back(r);
        }
        return distinct_rows(rows);
    };
    const std::vector<uint32_t> m = PY_TRY(rows_of(PY_TRY(item(inputs, "minterms"))));
    std::vector<uint32_t> d;
    const PyValue key = ze::py_str_from("dont_cares");
    // The key may be absent from the inputs; then, or when its value is falsy, d stays empty.
    if (PY_TRY(ze::py_contains(inputs, key))) {
        const PyValue dc = PY_TRY(item(inputs, "dont_cares"));
        if (ze::py_truthy(dc)) d = PY_TRY(rows_of(dc));
    }
    return logic::check_sop(static_cast<int>(n), m, d, letters(n), outputs);
}

// The order must match the argument positions that run reads; check finds the inputs by name.
constexpr Param params[] = {{"minterms"}, {"variables"}, {"dont_cares", Absent::None}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::minimal_sop_minterms
