// The result of the math-text readers: an expression, or the message that
// tells the person who typed the text what is wrong with it.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "symbolic/expr.h"

namespace ze {

class ExprRead {
public:
    ExprRead(Expr e) : expr_(std::move(e)) {}  // NOLINT: implicit, so a builder can `return e;`
    static ExprRead fail(std::string message) { return ExprRead(std::move(message)); }

    bool ok() const { return expr_.has_value(); }
    const Expr& expr() const& { return *expr_; }
    Expr expr() && { return std::move(*expr_); }
    const std::string& message() const { return message_; }

private:
    explicit ExprRead(std::string message) : message_(std::move(message)) {}
    std::optional<Expr> expr_;
    std::string message_;
};

}  // namespace ze
