// The operators | & ~ << >> and the set operations that - | & share.
//
// Integers act as two's-complement numbers with infinitely many sign bits,
// as in Python:
//     -1 & 0xFF   -> 255
//     -5 >> 1     -> -3       (rounds towards minus infinity)
//     ~5          -> -6
// The only left shift is 1 << n. Sets and lists combine by structural
// equality, keeping first-seen order: [3, 1] | {1, 4} -> {3, 1, 4}.
#include <string>

#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"

namespace ze {

namespace {

bool is_list_or_set(const PyValue& v) { return v.is_list() || v.is_set(); }

std::span<const PyValue> members_of(const PyValue& v) {
    if (v.is_list()) return v.as_list().items;
    return v.as_set().items();
}

// | and & on integers: `op` is '|' or '&'.
PyResult integer_bit_op(const PyValue& a, const PyValue& b, char op) {
    const char* text = op == '|' ? "|" : "&";
    if (auto r = py_set_op(a, b, op)) return std::move(*r);
    if (a.is_bool() && b.is_bool())
        return PyValue::boolean(op == '|' ? (a.as_bool() || b.as_bool()) : (a.as_bool() && b.as_bool()));
    if (auto p = bigint_pair(a, b)) {
        // GMP's logical operations use two's complement for negative values.
        BigInt r;
        if (op == '|') mpz_ior(r.get_mpz_t(), p->first.get_mpz_t(), p->second.get_mpz_t());
        else mpz_and(r.get_mpz_t(), p->first.get_mpz_t(), p->second.get_mpz_t());
        return py_int_from_big(std::move(r));
    }
    if (a.is_bool_or_small_int() && b.is_bool_or_small_int()) {
        const int64_t x = a.as_i64(), y = b.as_i64();
        return PyValue::small_int(op == '|' ? (x | y) : (x & y));
    }
    return unsupported_operand(text);
}

}  // namespace

std::optional<PyResult> py_set_op(const PyValue& a, const PyValue& b, char op) {
    if (is_list_or_set(a) && is_list_or_set(b)) {
        // Snapshots, so that a - a and a | a read each operand as it was.
        const std::vector<PyValue> left(members_of(a).begin(), members_of(a).end());
        const std::vector<PyValue> right(members_of(b).begin(), members_of(b).end());
        auto* out = new PySet();
        PyValue result(PyKind::Set, out);
        if (op == '|') {
            // add() keeps the first of equal members: {1.0} | {1} is {1.0}.
            for (const PyValue& v : left) out->add(v);
            for (const PyValue& v : right) out->add(v);
            return PyResult(std::move(result));
        }
        PySet lookup;
        for (const PyValue& v : right) lookup.add(v);
        const bool keep_members_of_b = op == '&';
        for (const PyValue& v : left)
            if (lookup.contains(v) == keep_members_of_b) out->add(v);
        return PyResult(std::move(result));
    }
    if (a.is_dict() && b.is_dict() && op == '|') {
        // A key of b already present keeps its place and takes b's value.
        auto* out = new PyDict();
        PyValue result(PyKind::Dict, out);
        const std::vector<PyPair> left(a.as_dict().items().begin(), a.as_dict().items().end());
        const std::vector<PyPair> right(b.as_dict().items().begin(), b.as_dict().items().end());
        for (const PyPair& kv : left) out->set(kv.first, kv.second);
        for (const PyPair& kv : right) out->set(kv.first, kv.second);
        return PyResult(std::move(result));
    }
    return std::nullopt;
}

PyResult py_bitwise(const PyValue& a, const PyValue& b) { return integer_bit_op(a, b, '|'); }

PyResult py_and(const PyValue& a, const PyValue& b) { return integer_bit_op(a, b, '&'); }

PyResult py_invert(const PyValue& a) {
    if (!a.is_bool() && !a.is_int()) return unsupported_operand("unary ~");
    // ~x is -x - 1; the subtraction counts its step of the work budget.
    const PyValue negated = PY_TRY(py_neg(a));
    return py_sub(negated, PyValue::small_int(1));
}

PyResultOf<ShiftOperands> shift_operands(const PyValue& left, const PyValue& right, std::string_view op) {
    ShiftOperands out;
    if (left.is_bool_or_small_int()) out.value = bigint_from_i64(left.as_i64());
    else if (left.is_big_int()) out.value = left.as_big();
    else return unsupported_operand(op);

    if (right.is_bool_or_small_int()) {
        const int64_t n = right.as_i64();
        if (n < 0) return value_error("negative shift count");
        out.count = static_cast<uint64_t>(n);
    } else if (right.is_big_int()) {
        if (sgn(right.as_big()) < 0) return value_error("negative shift count");
        out.count = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    } else {
        return unsupported_operand(op);
    }
    return out;
}

PyResult py_lshift(const PyValue& n) {
    const ShiftOperands s = PY_TRY(shift_operands(PyValue::small_int(1), n, "<<"));
    // 1 << n has n + 1 bits; 1 << 4194303 is the largest the runtime builds.
    if (s.count + 1 > kMaxIntBits) return unsupported("an integer beyond 64 bits");
    if (s.count < 63) return PyValue::small_int(int64_t{1} << s.count);
    BigInt r;
    mpz_mul_2exp(r.get_mpz_t(), s.value.get_mpz_t(), static_cast<mp_bitcnt_t>(s.count));
    return py_int_from_big(std::move(r));
}

PyResult py_rshift(const PyValue& a, const PyValue& n) {
    const ShiftOperands s = PY_TRY(shift_operands(a, n, ">>"));
    if (s.count >= bit_length(s.value)) return PyValue::small_int(sgn(s.value) < 0 ? -1 : 0);
    BigInt r;
    mpz_fdiv_q_2exp(r.get_mpz_t(), s.value.get_mpz_t(), static_cast<mp_bitcnt_t>(s.count));
    return py_int_from_big(std::move(r));
}

PyResultOf<bool> set_issubset(const PyValue& a, const PyValue& b) {
    // a first: its iteration error is the one reported when both fail.
    const PyValue left = PY_TRY(builtin_set(a));
    const PyValue right = PY_TRY(builtin_set(b));
    return pyset_is_subset(left.as_set(), right.as_set());
}

}  // namespace ze
