// Recursive descent over the tokens, one routine per precedence level,
// loosest first: item, test, or, and, not, comparison, | ^ & shifts, sum,
// term, factor, power, primary, atom. Failures carry no message: a routine
// that cannot go on returns null and every caller passes the null up.
#include "symparse/syntax.h"

#include <algorithm>
#include <array>
#include <limits>

#include "symparse/tokenizer.h"

namespace ze {

namespace {

constexpr std::array<std::string_view, 35> kKeywords = {
    "False", "None",   "True",    "and",      "as",   "assert", "async",  "await",  "break",
    "class", "continue", "def",   "del",      "elif", "else",   "except", "finally", "for",
    "from",  "global", "if",      "import",   "in",   "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",  "while",  "with",   "yield"};

// True, False and None are in the list too, so atom has to recognise them as literals before it
// asks this.
bool is_keyword(std::string_view name) {
    return std::find(kKeywords.begin(), kKeywords.end(), name) != kKeywords.end();
}

// Sticks at the largest value instead of wrapping, so a huge count cannot come out small and slip
// under a reader's node limit.
uint64_t add_counts(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// Stands for syntax that is valid but has no meaning for the readers. The subtrees are dropped and
// just their count is kept, which is what the size limit needs.
SyntaxTree make_other(uint64_t count) {
    auto n = std::make_unique<SyntaxNode>();
    n->kind = SyntaxKind::Other;
    n->other_count = count;
    return n;
}

// The operator is one of + - * / or '^', the last standing for "**". build_expr relies on that
// set, as it treats anything but the first four as a power.
SyntaxTree make_binop(char op, SyntaxTree left, SyntaxTree right) {
    auto n = std::make_unique<SyntaxNode>();
    n->kind = SyntaxKind::BinOp;
    n->op = op;
    n->children.push_back(std::move(left));
    n->children.push_back(std::move(right));
    return n;
}

// Bounds the recursion on inputs no reader admits (the readers' length
// limits keep nesting far below it), so a direct caller with a long text
// gets a failure instead of a stack overflow.
constexpr int kMaxNesting = 1000;

// Holds the token list and one read position that all routines share. A routine starts at the
// current token and leaves the position after what it read. Nothing is undone on failure, so after
// a null the position has no meaning and the whole parse ends. The list must finish with an End
// token: cur() does no bounds check, and the routines stop at End instead of stepping over it.
class Parser {
public:
    explicit Parser(std::vector<ExprToken> tokens) : t_(std::move(tokens)) {}

    SyntaxTree parse_input() {
        if (cur().kind == ExprTokenKind::End) return nullptr;
        SyntaxTree first = item();
        if (!first) return nullptr;
        // Commas at the top level form a tuple without parentheses: "1, 2" counts 1 + 1 + 2 = 4. A
        // comma right before the end is allowed.
        if (is_op(",")) {
            uint64_t sum = syntax_node_count(*first);
            while (is_op(",")) {
                ++i_;
                if (cur().kind == ExprTokenKind::End) break;
                SyntaxTree next = item();
                if (!next) return nullptr;
                sum = add_counts(sum, syntax_node_count(*next));
            }
            first = make_other(add_counts(sum, 2));
        }
        // Tokens left over mean the text was not one expression, as in "x y".
        if (cur().kind != ExprTokenKind::End) return nullptr;
        return first;
    }

private:
    const ExprToken& cur() const { return t_[i_]; }
    // Looking past the end gives the last token, so callers can look ahead without checking the
    // length.
    const ExprToken& peek(std::size_t k) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
    bool is_op(std::string_view text) const { return cur().kind == ExprTokenKind::Operator && cur().text == text; }
    bool is_name(std::string_view text) const { return cur().kind == ExprTokenKind::Name && cur().text == text; }
    bool accept_op(std::string_view text) {
        if (!is_op(text)) return false;
        ++i_;
        return true;
    }
    bool accept_name(std::string_view text) {
        if (!is_name(text)) return false;
        ++i_;
        return true;
    }

    // Counts the open levels of recursion. The destructor takes the level back on every return
    // path, also when the level was refused, so depth_ stays balanced. Each parenthesis passes
    // three guards (test, factor, parenthesised) and the innermost operand two: 332 nested
    // parentheses reach 998 and pass, 333 would reach 1001 and fail.
    struct DepthGuard {
        Parser& p;
        bool ok;
        explicit DepthGuard(Parser& parser) : p(parser), ok(++parser.depth_ <= kMaxNesting) {}
        ~DepthGuard() { --p.depth_; }
    };

    // item: "*" bitwise-or | test [":=" test]
    SyntaxTree item() {
        if (accept_op("*")) {
            SyntaxTree e = bitwise_or();
            if (!e) return nullptr;
            return make_other(add_counts(syntax_node_count(*e), 2));
        }
        SyntaxTree target = test();
        if (!target) return nullptr;
        if (!accept_op(":=")) return target;
        SyntaxTree value = test();
        if (!value) return nullptr;
        // A second ":=" cannot be chained without parentheses, so a := b := c fails.
        if (is_op(":=")) return nullptr;
        return make_other(add_counts(add_counts(syntax_node_count(*target), syntax_node_count(*value)), 1));
    }

    // Reads body "if" condition "else" other. The condition is an or_test, so a conditional inside
    // it needs parentheses, while the else part is again a test and chains to the right. Three
    // names count 2 + 2 + 2 + 1 = 7.
    SyntaxTree test() {
        DepthGuard guard(*this);
        if (!guard.ok) return nullptr;
        if (is_name("lambda")) return lambda();
        SyntaxTree body = or_test();
        if (!body) return nullptr;
        if (!accept_name("if")) return body;
        SyntaxTree condition = or_test();
        if (!condition || !accept_name("else")) return nullptr;
        SyntaxTree orelse = test();
        if (!orelse) return nullptr;
        const uint64_t c = add_counts(add_counts(syntax_node_count(*body), syntax_node_count(*condition)),
                                      syntax_node_count(*orelse));
        return make_other(add_counts(c, 1));
    }

    // lambda parameters ":" test; only names count as parameters, so a
    // default value can only be a name.
    SyntaxTree lambda() {
        // Steps over the word lambda, which test() has seen but not consumed.
        ++i_;
        uint64_t params = 0;
        while (!accept_op(":")) {
            const ExprToken& tok = cur();
            if (tok.kind == ExprTokenKind::Name) {
                if (is_keyword(tok.text)) return nullptr;
                ++params;
            } else if (!(tok.kind == ExprTokenKind::Operator &&
                         (tok.text == "*" || tok.text == "," || tok.text == "/" || tok.text == "=" || tok.text == "**"))) {
                return nullptr;
            }
            ++i_;
        }
        SyntaxTree body = test();
        if (!body) return nullptr;
        // Each parameter name counts 2 and the lambda itself 2, so "lambda x: x" gives 2 + 2 + 2 =
        // 6.
        return make_other(add_counts(syntax_node_count(*body), add_counts(add_counts(params, params), 2)));
    }

    using Level = SyntaxTree (Parser::*)();

    // One operand, then any number of (keyword, operand): Other(sum + 2).
    SyntaxTree keyword_level(std::string_view keyword, Level next) {
        // A lone operand is returned as its own tree, which lets plain arithmetic pass through the
        // logical levels unchanged. A chain is one flat node: "a or b or c" counts 2 + 2 + 2 + 2 =
        // 8, not 2 more for each "or".
        SyntaxTree first = (this->*next)();
        if (!first || !is_name(keyword)) return first;
        uint64_t sum = syntax_node_count(*first);
        while (accept_name(keyword)) {
            SyntaxTree operand = (this->*next)();
            if (!operand) return nullptr;
            sum = add_counts(sum, syntax_node_count(*operand));
        }
        return make_other(add_counts(sum, 2));
    }

    SyntaxTree or_test() { return keyword_level("or", &Parser::and_test); }
    SyntaxTree and_test() { return keyword_level("and", &Parser::not_test); }

    SyntaxTree not_test() {
        if (!is_name("not")) return comparison();
        // Each "not" recurses into this routine without going through test(), so it needs a guard
        // of its own.
        DepthGuard guard(*this);
        if (!guard.ok) return nullptr;
        ++i_;
        SyntaxTree operand = not_test();
        if (!operand) return nullptr;
        return make_other(add_counts(syntax_node_count(*operand), 2));
    }

    // Consumes a comparison operator if one is next; false at anything else.
    // "not" must be followed by "in": otherwise the parse fails (fail set).
    bool comparison_operator(bool& fail) {
        const ExprToken& tok = cur();
        if (tok.kind == ExprTokenKind::Operator) {
            static constexpr std::array<std::string_view, 6> ops = {"==", ">=", "<=", "!=", "<", ">"};
            if (std::find(ops.begin(), ops.end(), tok.text) == ops.end()) return false;
            ++i_;
            return true;
        }
        if (tok.kind != ExprTokenKind::Name) return false;
        if (tok.text == "in") {
            ++i_;
            return true;
        }
        if (tok.text == "not") {
            // Both words are checked before either is consumed, because "not" here makes sense
            // only as the start of "not in".
            if (!(peek(1).kind == ExprTokenKind::Name && peek(1).text == "in")) {
                fail = true;
                return false;
            }
            i_ += 2;
            return true;
        }
        if (tok.text == "is") {
            ++i_;
            // The "not" after "is" is optional, and "is not" counts as one operator.
            accept_name("not");
            return true;
        }
        return false;
    }

    // A chain such as a < b < c is one node: the operands give 6, the two operators 2 and the
    // comparison 1, together 9.
    SyntaxTree comparison() {
        SyntaxTree first = bitwise_or();
        if (!first) return nullptr;
        uint64_t sum = syntax_node_count(*first);
        uint64_t ops = 0;
        bool fail = false;
        while (comparison_operator(fail)) {
            SyntaxTree operand = bitwise_or();
            if (!operand) return nullptr;
            sum = add_counts(sum, syntax_node_count(*operand));
            ++ops;
        }
        // comparison_operator also returns false when no operator follows, so the flag is what
        // tells a broken "not" from the normal end of the chain.
        if (fail) return nullptr;
        if (ops == 0) return first;
        return make_other(add_counts(add_counts(sum, ops), 1));
    }

    // One operand, then (operator, operand) pairs combined to the left: the
    // single characters + - * / into BinOp, every other operator into Other.
    template <std::size_t N>
    SyntaxTree binary_level(const std::array<std::string_view, N>& texts, Level next) {
        // The loop folds each new operand into the tree on the left, so a - b - c is (a - b) - c.
        // Operands come from the next tighter level, which is how precedence arises.
        SyntaxTree left = (this->*next)();
        if (!left) return nullptr;
        while (cur().kind == ExprTokenKind::Operator &&
               std::find(texts.begin(), texts.end(), cur().text) != texts.end()) {
            const std::string op = cur().text;
            ++i_;
            SyntaxTree right = (this->*next)();
            if (!right) return nullptr;
            if (op == "+" || op == "-" || op == "*" || op == "/") {
                left = make_binop(op[0], std::move(left), std::move(right));
            } else {
                // The count is the same as for a BinOp, both sides plus 2, so the size of an
                // expression does not depend on which operator it uses.
                const uint64_t c = add_counts(syntax_node_count(*left), syntax_node_count(*right));
                left = make_other(add_counts(c, 2));
            }
        }
        return left;
    }

    static constexpr std::array<std::string_view, 1> kOr = {"|"};
    // This "^" is Python's exclusive or and ends up as Other. It is unrelated to the '^' that
    // factor() stores in a BinOp for "**".
    static constexpr std::array<std::string_view, 1> kXor = {"^"};
    static constexpr std::array<std::string_view, 1> kAnd = {"&"};
    static constexpr std::array<std::string_view, 2> kShift = {"<<", ">>"};
    static constexpr std::array<std::string_view, 2> kSum = {"+", "-"};
    static constexpr std::array<std::string_view, 5> kTerm = {"*", "/", "//", "%", "@"};

    // Each routine names the next tighter one, so this chain is the precedence table; a new
    // operator level has to be linked in at its place.
    SyntaxTree bitwise_or() { return binary_level(kOr, &Parser::bitwise_xor); }
    SyntaxTree bitwise_xor() { return binary_level(kXor, &Parser::bitwise_and); }
    SyntaxTree bitwise_and() { return binary_level(kAnd, &Parser::shift); }
    SyntaxTree shift() { return binary_level(kShift, &Parser::sum); }
    SyntaxTree sum() { return binary_level(kSum, &Parser::term); }
    SyntaxTree term() { return binary_level(kTerm, &Parser::factor); }

    // A sign applies to a whole factor, power included, so -x**2 is -(x**2). The exponent is a
    // factor as well, which allows 2**-1 and makes x**2**3 group as x**(2**3).
    SyntaxTree factor() {
        DepthGuard guard(*this);
        if (!guard.ok) return nullptr;
        if (is_op("+") || is_op("-")) {
            const char op = cur().text[0];
            ++i_;
            SyntaxTree operand = factor();
            if (!operand) return nullptr;
            auto n = std::make_unique<SyntaxNode>();
            n->kind = SyntaxKind::Unary;
            n->op = op;
            n->children.push_back(std::move(operand));
            return n;
        }
        if (accept_op("~")) {
            SyntaxTree operand = factor();
            if (!operand) return nullptr;
            return make_other(add_counts(syntax_node_count(*operand), 2));
        }
        // Refused here as an operand; atom would turn it away as a keyword too.
        if (is_name("await")) return nullptr;
        SyntaxTree base = primary();
        if (!base || !accept_op("**")) return base;
        SyntaxTree exponent = factor();
        if (!exponent) return nullptr;
        return make_binop('^', std::move(base), std::move(exponent));
    }

    // Postfix parts can follow one another, as in a.b[c](d), each wrapping the node so far. A null
    // from one of them ends the loop and is returned as the failure.
    SyntaxTree primary() {
        SyntaxTree node = atom();
        while (node) {
            if (accept_op("(")) node = call(std::move(node));
            else if (accept_op("[")) node = subscript(std::move(node));
            else if (accept_op(".")) node = attribute(std::move(node));
            else break;
        }
        return node;
    }

    // Entered after the "(". Plain arguments are kept as trees; keyword arguments, starred ones
    // and generators leave just their counts. The two running totals stay apart because extra
    // decides below whether the result can still be a Call.
    SyntaxTree call(SyntaxTree callee) {
        std::vector<SyntaxTree> positional;
        uint64_t positional_count = 0, keyword_total = 0, extra = 0;
        bool keyword_seen = false;
        while (!accept_op(")")) {
            // A keyword argument has to be spotted two tokens ahead, since test() would consume
            // the name and then stop at the "=".
            if (cur().kind == ExprTokenKind::Name && peek(1).kind == ExprTokenKind::Operator && peek(1).text == "=") {
                i_ += 2;
                SyntaxTree value = test();
                if (!value) return nullptr;
                keyword_total = add_counts(keyword_total, add_counts(syntax_node_count(*value), 1));
                keyword_seen = true;
            } else if (accept_op("*")) {
                SyntaxTree value = test();
                if (!value) return nullptr;
                extra = add_counts(extra, add_counts(syntax_node_count(*value), 2));
            } else if (accept_op("**")) {
                SyntaxTree value = test();
                if (!value) return nullptr;
                extra = add_counts(extra, add_counts(syntax_node_count(*value), 1));
                keyword_seen = true;
            } else {
                SyntaxTree value = test();
                if (!value) return nullptr;
                if (is_name("for")) {
                    SyntaxTree generator = comprehension(std::move(value));
                    if (!generator) return nullptr;
                    extra = add_counts(extra, syntax_node_count(*generator));
                } else {
                    // As in Python, a plain argument may not follow a keyword or "**" argument:
                    // f(a=1, b) fails, while f(*a, b) is accepted.
                    if (keyword_seen) return nullptr;
                    positional_count = add_counts(positional_count, syntax_node_count(*value));
                    positional.push_back(std::move(value));
                }
            }
            // After an argument there must be a comma or the closing parenthesis. The comma may be
            // the last token before it, so f(x,) is valid.
            if (!accept_op(",") && !is_op(")")) return nullptr;
        }
        // A Call needs a plain name as callee and no starred or generator argument. Since each of
        // those adds at least 1 to extra, zero proves there was none.
        if (extra == 0 && callee->kind == SyntaxKind::Name) {
            auto n = std::make_unique<SyntaxNode>();
            n->kind = SyntaxKind::Call;
            n->name = std::move(callee->name);
            n->children = std::move(positional);
            // This is the summed node count of the keyword arguments, not how many there are:
            // f(a=1) stores 2. The loop has dropped their names and values.
            n->keyword_count = keyword_total;
            return n;
        }
        uint64_t c = add_counts(add_counts(keyword_total, extra), positional_count);
        // A callee that is a name counts 2, and with the 1 added here that matches the base of 3
        // for a Call. So f(*a) gives 4 + 2 + 1 = 7.
        return make_other(add_counts(add_counts(c, syntax_node_count(*callee)), 1));
    }

    bool at_slice_gap() const { return is_op(",") || is_op(":") || is_op("]"); }

    // a[i], a[i, j], a[lo:hi:step], a[]: an index adds its count, a slice its
    // parts' counts and one.
    SyntaxTree subscript(SyntaxTree value) {
        // In a[1:2, x] the slice adds 1 + 1 + 1 = 3 and x adds 2; with 2 for a and 2 for the
        // subscript the count is 9.
        uint64_t total = 0;
        while (!accept_op("]")) {
            SyntaxTree lower;
            if (!at_slice_gap()) {
                lower = test();
                if (!lower) return nullptr;
            }
            if (is_op(":")) {
                uint64_t parts = lower ? syntax_node_count(*lower) : 0;
                while (accept_op(":")) {
                    // A slice part may be left out, as in a[:] or a[::2]; the loop then looks for
                    // another ":" without adding anything.
                    if (at_slice_gap()) continue;
                    SyntaxTree part = test();
                    if (!part) return nullptr;
                    parts = add_counts(parts, syntax_node_count(*part));
                }
                total = add_counts(total, add_counts(parts, 1));
            } else if (lower) {
                total = add_counts(total, syntax_node_count(*lower));
            } else {
                // Neither an index nor a slice stands here, as in a[,].
                return nullptr;
            }
            if (!accept_op(",") && !is_op("]")) return nullptr;
        }
        return make_other(add_counts(add_counts(syntax_node_count(*value), total), 2));
    }

    // Entered after the "."; the attribute's name is checked but not kept. a.b counts 2 + 2 = 4.
    SyntaxTree attribute(SyntaxTree value) {
        if (cur().kind != ExprTokenKind::Name || is_keyword(cur().text)) return nullptr;
        ++i_;
        return make_other(add_counts(syntax_node_count(*value), 2));
    }

    // element "for" target "in" iterable ["if" condition]...: the element's
    // count plus one, plus target, iterable and one per "for", plus each
    // condition.
    SyntaxTree comprehension(SyntaxTree element) {
        // The caller has read the element and seen "for" without consuming it. "x for x in y"
        // counts 2 + 1 for the element and 2 + 2 + 1 for the clause, together 8.
        uint64_t a = add_counts(syntax_node_count(*element), 1);
        while (accept_name("for")) {
            // The target is read below the comparison level, because comparison() would take the
            // following "in" as its own operator.
            SyntaxTree target = bitwise_or();
            if (!target || !accept_name("in")) return nullptr;
            // Read as or_test and not test, so that a following "if" starts a condition here and
            // is not taken for a conditional expression.
            SyntaxTree iterable = or_test();
            if (!iterable) return nullptr;
            a = add_counts(a, add_counts(add_counts(syntax_node_count(*target), syntax_node_count(*iterable)), 1));
            while (accept_name("if")) {
                SyntaxTree condition = or_test();
                if (!condition) return nullptr;
                a = add_counts(a, syntax_node_count(*condition));
            }
        }
        return make_other(a);
    }

    SyntaxTree atom() {
        const ExprToken& tok = cur();
        switch (tok.kind) {
            case ExprTokenKind::Name: {
                // Must come before the keyword test, which would refuse these three.
                if (tok.text == "True" || tok.text == "False" || tok.text == "None") {
                    ++i_;
                    return make_literal();
                }
                if (is_keyword(tok.text)) return nullptr;
                auto n = std::make_unique<SyntaxNode>();
                n->kind = SyntaxKind::Name;
                n->name = tok.text;
                ++i_;
                return n;
            }
            // Neighbouring string tokens join into one literal, as in Python, and count once.
            case ExprTokenKind::String:
                while (cur().kind == ExprTokenKind::String) ++i_;
                return make_literal();
            case ExprTokenKind::Number: return number();
            case ExprTokenKind::End: return nullptr;
            case ExprTokenKind::Operator: break;
        }
        if (accept_op("...")) return make_literal();
        if (accept_op("(")) return parenthesised();
        if (accept_op("[")) return list_display();
        if (accept_op("{")) return brace_display();
        return nullptr;
    }

    static SyntaxTree make_literal() {
        auto n = std::make_unique<SyntaxNode>();
        n->kind = SyntaxKind::Literal;
        return n;
    }

    SyntaxTree number() {
        std::optional<NumberLiteral> value = number_literal_value(cur().text);
        // The token is consumed only after its value is known to be readable.
        if (!value) return nullptr;
        ++i_;
        auto n = std::make_unique<SyntaxNode>();
        if (auto* i = std::get_if<BigInt>(&*value)) {
            n->kind = SyntaxKind::Int;
            n->int_value = std::move(*i);
        } else if (auto* d = std::get_if<double>(&*value)) {
            n->kind = SyntaxKind::Float;
            n->float_value = *d;
        } else {
            // A number that is neither an integer nor a double keeps no value. As a Literal it
            // still counts 1, and build_expr refuses it.
            n->kind = SyntaxKind::Literal;
        }
        return n;
    }

    // After "(": (), (item), a generator (item for ...), or a tuple.
    SyntaxTree parenthesised() {
        DepthGuard guard(*this);
        if (!guard.ok) return nullptr;
        // The empty tuple counts 2, like the fixed part of a filled one.
        if (accept_op(")")) return make_other(2);
        SyntaxTree first = item();
        if (!first) return nullptr;
        if (is_name("for")) {
            SyntaxTree generator = comprehension(std::move(first));
            if (!generator || !accept_op(")")) return nullptr;
            return generator;
        }
        // Plain grouping returns the inner tree itself, so parentheses cost nothing in the node
        // count and (x) can stand wherever x can.
        if (accept_op(")")) return first;
        uint64_t sum = syntax_node_count(*first);
        while (accept_op(",")) {
            // Allows the trailing comma, which is also what makes (x,) a tuple; it counts 2 + 2 =
            // 4.
            if (is_op(")")) break;
            SyntaxTree next = item();
            if (!next) return nullptr;
            sum = add_counts(sum, syntax_node_count(*next));
        }
        if (!accept_op(")")) return nullptr;
        return make_other(add_counts(sum, 2));
    }

    // After "[": items with an optional trailing comma; a comprehension may
    // follow the last item and takes its place.
    SyntaxTree list_display() {
        DepthGuard guard(*this);
        if (!guard.ok) return nullptr;
        uint64_t sum = 0;
        while (!accept_op("]")) {
            SyntaxTree element = item();
            if (!element) return nullptr;
            if (is_name("for")) {
                element = comprehension(std::move(element));
                if (!element) return nullptr;
                sum = add_counts(sum, syntax_node_count(*element));
                if (!accept_op("]")) return nullptr;
                // The comprehension has consumed the "]" already, so the loop must end here
                // without testing for it again.
                break;
            }
            sum = add_counts(sum, syntax_node_count(*element));
            if (!accept_op(",") && !is_op("]")) return nullptr;
        }
        return make_other(add_counts(sum, 2));
    }

    // After "{": set and dictionary displays, "**" entries and a final
    // comprehension.
    SyntaxTree brace_display() {
        DepthGuard guard(*this);
        if (!guard.ok) return nullptr;
        uint64_t sum = 0;
        while (!accept_op("}")) {
            // The marker is optional and adds nothing to the count; the mapping after it is read
            // like a key.
            accept_op("**");
            SyntaxTree key = item();
            if (!key) return nullptr;
            SyntaxTree value;
            if (accept_op(":")) {
                value = test();
                if (!value) return nullptr;
            }
            if (is_name("for")) {
                // The "for" belongs to the expression read last: the value in a dictionary, the
                // key in a set. In {k: v for k in y} the value becomes 2 + 1 + 2 + 2 + 1 = 8; with
                // 2 for k and 1 for the braces the display counts 11.
                SyntaxTree& last = value ? value : key;
                last = comprehension(std::move(last));
                if (!last) return nullptr;
                sum = add_counts(sum, syntax_node_count(*key));
                if (value) sum = add_counts(sum, syntax_node_count(*value));
                if (!accept_op("}")) return nullptr;
                break;
            }
            sum = add_counts(sum, syntax_node_count(*key));
            if (value) sum = add_counts(sum, syntax_node_count(*value));
            if (!accept_op(",") && !is_op("}")) return nullptr;
        }
        return make_other(add_counts(sum, 1));
    }

    std::vector<ExprToken> t_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

}  // namespace

// Null stands for both a text that does not split into tokens and one that does not parse; callers
// word the message themselves.
SyntaxTree parse_py_expr(std::string_view text) {
    std::optional<std::vector<ExprToken>> tokens = tokenize_py_expr(text);
    if (!tokens) return nullptr;
    return Parser(std::move(*tokens)).parse_input();
}

// Works the size out anew from the tree at each call. For 2*x + 1 the product gives 1 + 2 + 2 = 5
// and the sum 5 + 1 + 2 = 8. The rules here and the constants passed to make_other belong
// together, as the readers' size limits rest on both.
uint64_t syntax_node_count(const SyntaxNode& node) {
    switch (node.kind) {
        case SyntaxKind::Int:
        case SyntaxKind::Float:
        case SyntaxKind::Literal: return 1;
        case SyntaxKind::Name: return 2;
        case SyntaxKind::BinOp:
            return add_counts(add_counts(syntax_node_count(*node.children[0]), syntax_node_count(*node.children[1])), 2);
        case SyntaxKind::Unary: return add_counts(syntax_node_count(*node.children[0]), 2);
        case SyntaxKind::Call: {
            // The 3 covers the call and its function name, which is stored in the node instead of
            // as a child.
            uint64_t c = add_counts(3, node.keyword_count);
            for (const SyntaxTree& a : node.children) c = add_counts(c, syntax_node_count(*a));
            return c;
        }
        case SyntaxKind::Other: return node.other_count;
    }
    return node.other_count;
}

}  // namespace ze
