// Shared by the reader tests: a read as comparable text.
#pragma once

#include <string>

#include "exprtree.h"
#include "symparse/read_result.h"

namespace ze::readtest {

// "= <tree>" for an expression (exprtest::tree shows the stored structure),
// "! <message>" for a failure.
inline std::string outcome(const ExprRead& r) { return r.ok() ? "= " + exprtest::tree(r.expr()) : "! " + r.message(); }
inline std::string expect_expr(const Expr& e) { return "= " + exprtest::tree(e); }
inline std::string expect_message(const std::string& m) { return "! " + m; }

}  // namespace ze::readtest
