// The formula reader: tokens by the spellings below, then a recursive
// descent with one level per operator, tightest first:
//     NOT (prefix)  AND  XOR  OR  IMP (groups right)  IFF
// Every refusal is a Value error; the first failing test, in reading order,
// decides the message.
#include "procedures/logic/formula.h"

#include <set>
#include <string_view>

#include "base/utf8.h"
#include "helpers/work_steps.h"
#include "runtime/pyfmt.h"
#include "runtime/pydict.h"

namespace dm::logic {

namespace {

// Code points of a valid UTF-8 text.
std::u32string decode(std::string_view s) {
    // The lead byte alone fixes the length of a sequence, and each following byte adds six bits:
    // E2 86 94 becomes 0x2000 + 0x180 + 0x14 = 0x2194, one entry. Positions and the length limit
    // therefore count characters, not bytes.
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string encode(std::u32string_view s) {
    std::string out;
    for (const char32_t c : s) ze::append_utf8(out, c);
    return out;
}

// The white space of str.isspace(), which the token pattern's \s and
// str.strip() both use.
bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Returns a view into the caller's text, so that text must outlive the result. All-white input
// gives an empty view, which tokenize() uses to tell that nothing is left to read.
std::u32string_view strip(std::u32string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Names are ASCII only, which is what lets parse_formula() sort them by bytes. A digit cannot
// begin one: x1 is a single name, while 1x reads as the constant true followed by the variable x
// and is later refused.
bool is_ident_start(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_ident_char(char32_t c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

enum class Tok : uint8_t { Not, And, Xor, Or, Imp, Iff, Open, Close, True, False, Var };

struct Token {
    Tok tok;
    std::string name;  // Var: the identifier as written
};

// The operator and constant spellings, longest alternatives first where one
// begins another, as the token pattern tries them.
struct Spelling {
    std::u32string_view text;
    Tok tok;
};
// The first match wins, so the order matters. With & ahead of &&, the text a && b would give two
// And tokens in a row and the parser would refuse it.
constexpr Spelling kSymbols[] = {
    {U"<->", Tok::Iff}, {U"<=>", Tok::Iff}, {U"\u2194", Tok::Iff}, {U"\u21D4", Tok::Iff},
    {U"->", Tok::Imp},  {U"=>", Tok::Imp},  {U"\u2192", Tok::Imp}, {U"\u21D2", Tok::Imp},
    {U"~", Tok::Not},   {U"\u00AC", Tok::Not}, {U"!", Tok::Not},
    {U"&&", Tok::And},  {U"&", Tok::And},   {U"\u2227", Tok::And},
    {U"||", Tok::Or},   {U"|", Tok::Or},    {U"\u2228", Tok::Or},
    {U"^", Tok::Xor},   {U"\u2295", Tok::Xor},
    {U"(", Tok::Open},  {U")", Tok::Close},
};

struct Word {
    std::string_view text;
    Tok tok;
};
// Compared with the whole identifier after lowering, so AND and And are operators while android
// stays a variable. The entries must be in lower case to match at all.
constexpr Word kWords[] = {
    {"and", Tok::And}, {"or", Tok::Or}, {"not", Tok::Not}, {"xor", Tok::Xor},
    {"implies", Tok::Imp}, {"iff", Tok::Iff}, {"true", Tok::True}, {"false", Tok::False},
};

ze::PyError malformed() { return ze::value_error("the formula is incomplete or malformed"); }

// Turns the text into tokens from left to right. pos stands just past the last token and moves
// only when a token is accepted, so on failure it still marks where the unread part begins.
ze::PyResultOf<std::vector<Token>> tokenize(const std::u32string& text) {
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (true) {
        PY_TRY(ze::work_tick());  // pos < len(text)
        if (pos >= text.size()) break;
        const std::u32string_view rest = std::u32string_view(text).substr(pos);
        // Trailing white space ends the loop here instead of failing as an unreadable symbol. Past
        // this test at least one character that is not white space remains, so the skip below
        // stops before the end of the text.
        if (strip(rest).empty()) break;
        std::size_t at = pos;
        while (at < text.size() && is_space(text[at])) ++at;
        const std::u32string_view here = std::u32string_view(text).substr(at);
        bool matched = false;
        for (const Spelling& s : kSymbols) {
            if (here.starts_with(s.text)) {
                tokens.push_back({s.tok, {}});
                pos = at + s.text.size();
                matched = true;
                break;
            }
        }
        if (!matched && !here.empty() && is_ident_start(here[0])) {
            std::size_t end = 1;
            while (end < here.size() && is_ident_char(here[end])) ++end;
            // The identifier is read to its full length before the word table is consulted, and
            // only the lowered copy is compared. A variable keeps its own case, so p and P are two
            // variables.
            const std::string ident = encode(here.substr(0, end));
            std::string lower = ident;
            for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            Token t{Tok::Var, ident};
            for (const Word& w : kWords) {
                if (lower == w.text) {
                    t = {w.tok, {}};
                    break;
                }
            }
            tokens.push_back(std::move(t));
            pos = at + end;
            matched = true;
        }
        // Takes one digit at a time: 10 becomes true followed by false, two operands with no
        // operator between them, which parse_formula() then refuses as unexpected symbols.
        if (!matched && !here.empty() && (here[0] == U'0' || here[0] == U'1')) {
            tokens.push_back({here[0] == U'1' ? Tok::True : Tok::False, {}});
            pos = at + 1;
            matched = true;
        }
        if (!matched) {
            PY_TRY(ze::work_tick());  // pos + 10
            // The excerpt is cut from pos, before the skipped white space, and stripped
            // afterwards. The skipped spaces thus use up part of the ten characters: after a, the
            // rest "  $b" is shown as $b.
            const std::u32string_view shown = strip(std::u32string_view(text).substr(pos, 10));
            return ze::value_error("cannot read the formula at '" + encode(shown) + "'");
        }
    }
    if (tokens.empty()) return ze::value_error("the formula is empty");
    return tokens;
}

// Recursive descent over the token list, with pos_ as the only cursor. Nodes go into one flat
// vector and refer to each other by index; a node is added only after its operands, so a child's
// index is always below its parent's. eval_nodes() depends on that order.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    ze::PyResultOf<int32_t> parse_top() { return level(Op::Iff); }
    bool at_end() const { return pos_ == tokens_.size(); }
    std::vector<FormulaNode>& nodes() { return nodes_; }
    std::vector<std::string>& var_names() { return var_names_; }

private:
    // peek_token: the token at the position, or none past the end.
    ze::PyResultOf<const Token*> peek() {
        PY_TRY(ze::work_tick());
        return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr;
    }
    ze::PyResultOf<const Token*> take() {
        // Precondition: a preceding peek() returned a token. The index below is not tested against
        // the end of the list.
        PY_TRY(ze::work_tick());  // pos + 1
        ++pos_;
        PY_TRY(ze::work_tick());  // pos - 1
        return &tokens_[pos_ - 1];
    }

    int32_t add(FormulaNode n) {
        nodes_.push_back(n);
        return static_cast<int32_t>(nodes_.size() - 1);
    }

    static Tok token_of(Op op) {
        switch (op) {
            case Op::And: return Tok::And;
            case Op::Xor: return Tok::Xor;
            case Op::Or: return Tok::Or;
            case Op::Imp: return Tok::Imp;
            default: return Tok::Iff;
        }
    }
    // Gives the level that reads the operands of op. Not serves as the mark for leaving the binary
    // levels, on which next_level() calls unary().
    static Op looser_to_tighter(Op op) {
        switch (op) {
            case Op::Iff: return Op::Imp;
            case Op::Imp: return Op::Or;
            case Op::Or: return Op::Xor;
            case Op::Xor: return Op::And;
            default: return Op::Not;  // the operands of AND are unary
        }
    }

    ze::PyResultOf<int32_t> next_level(Op op) {
        const Op inner = looser_to_tighter(op);
        if (inner == Op::Not) return unary();
        return level(inner);
    }

    // One binary level; IMP groups to the right, the others to the left.
    ze::PyResultOf<int32_t> level(Op op) {
        const Tok want = token_of(op);
        const bool right = op == Op::Imp;
        int32_t left = PY_TRY(next_level(op));
        while (true) {
            const Token* t = PY_TRY(peek());
            if (t == nullptr || t->tok != want) break;
            PY_TRY(take());
            // For IMP the right side is read by this same level, which consumes every further
            // arrow, so a -> b -> c becomes a -> (b -> c) and the loop can return at once. The
            // other operators read one tighter operand and go round again: a | b | c becomes (a |
            // b) | c.
            const int32_t rhs = right ? PY_TRY(level(op)) : PY_TRY(next_level(op));
            left = add({op, false, -1, left, rhs});
            if (right) return left;
        }
        return left;
    }

    ze::PyResultOf<int32_t> unary() {
        const Token* t = PY_TRY(peek());
        // take() runs only when a token is there, so a formula that stops where an operand is due,
        // such as "a &", is refused as malformed.
        if (t != nullptr) t = PY_TRY(take());
        if (t == nullptr) return malformed();
        switch (t->tok) {
            case Tok::Not: {
                // NOT applies to one unary operand only, so ~a & b groups as (~a) & b, and ~~a
                // nests two Not nodes.
                const int32_t child = PY_TRY(unary());
                return add({Op::Not, false, -1, child, -1});
            }
            case Tok::Open: {
                // Parentheses restart at the loosest level and leave no node of their own; the
                // index of the inner expression is handed on.
                const int32_t inner = PY_TRY(parse_top());
                const Token* close = PY_TRY(peek());
                // Both a missing and a wrong token end here: "(a" runs out, and "(a b)" meets b
                // where the closing parenthesis is due.
                if (close == nullptr || PY_TRY(take())->tok != Tok::Close)
                    return ze::value_error("unbalanced parentheses in the formula");
                return inner;
            }
            case Tok::Var: {
                // Each occurrence gets its own entry, repeats included, and the node's var is for
                // now a position in this list. parse_formula() replaces it with a position among
                // the distinct names.
                var_names_.push_back(t->name);
                return add({Op::Var, false, static_cast<int32_t>(var_names_.size() - 1), -1, -1});
            }
            case Tok::True: return add({Op::Const, true, -1, -1, -1});
            case Tok::False: return add({Op::Const, false, -1, -1, -1});
            default: return malformed();
        }
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    std::vector<FormulaNode> nodes_;
    std::vector<std::string> var_names_;  // per Var node, as met
};

}  // namespace

ze::PyResultOf<ParsedFormula> parse_formula(const ze::PyValue& formula) {
    const std::u32string text = decode(ze::py_str(formula));
    PY_TRY(ze::work_tick());  // len(text) > 400
    // Tested before any token is read. Each level of nesting takes at least one character, so this
    // limit also bounds the depth of the recursive descent.
    if (static_cast<int64_t>(text.size()) > kFormulaLengthLimit)
        return ze::value_error("the formula is too long (at most 400 characters)");
    Parser parser(PY_TRY(tokenize(text)));
    const int32_t root = PY_TRY(parser.parse_top());
    // parse_top() stops at the first token it cannot use, so "a b" and "a)" leave tokens over and
    // are caught only by this test.
    if (!parser.at_end()) return ze::value_error("unexpected symbols at the end of the formula");

    // Distinct names in code point order (the byte order of these ASCII
    // names), then each Var node points at its name's position.
    const std::set<std::string> names(parser.var_names().begin(), parser.var_names().end());
    PY_TRY(ze::work_tick());  // len(names) > limit
    if (static_cast<int64_t>(names.size()) > kFormulaVariableLimit) return ze::value_error("at most 12 variables");
    ParsedFormula out;
    out.variables.assign(names.begin(), names.end());
    out.nodes = std::move(parser.nodes());
    for (FormulaNode& n : out.nodes) {
        if (n.op != Op::Var) continue;
        const std::string& name = parser.var_names()[static_cast<std::size_t>(n.var)];
        // For b & a & b the names met are b, a, b and the distinct ones a, b, so var goes from 0,
        // 1, 2 to 1, 0, 1. The old value must be used for the lookup before it is overwritten.
        n.var = static_cast<int32_t>(std::distance(names.begin(), names.find(name)));
    }
    out.root = root;
    return out;
}

namespace {

// Values of every node, children first; the root's is the last written.
bool eval_nodes(const ParsedFormula& f, const uint8_t* truth, std::vector<uint8_t>& scratch) {
    scratch.resize(f.nodes.size());
    // A single forward pass is enough because children stand before their parents. Reordering the
    // nodes would make a parent read values left from an earlier row.
    for (std::size_t i = 0; i < f.nodes.size(); ++i) {
        const FormulaNode& n = f.nodes[i];
        const auto l = n.left >= 0 ? scratch[static_cast<std::size_t>(n.left)] : uint8_t{0};
        const auto r = n.right >= 0 ? scratch[static_cast<std::size_t>(n.right)] : uint8_t{0};
        uint8_t v = 0;
        switch (n.op) {
            case Op::Const: v = n.value; break;
            case Op::Var: v = truth[n.var]; break;
            case Op::Not: v = !l; break;
            case Op::And: v = l && r; break;
            case Op::Xor: v = l != r; break;
            case Op::Or: v = l || r; break;
            case Op::Imp: v = !l || r; break;
            case Op::Iff: v = l == r; break;
        }
        scratch[i] = v;
    }
    return scratch[static_cast<std::size_t>(f.root)] != 0;
}

}  // namespace

// truth needs one entry for each of f.variables, in that order; its size is not tested.
bool eval_formula(const ParsedFormula& f, const std::vector<uint8_t>& truth) {
    std::vector<uint8_t> scratch;
    return eval_nodes(f, truth.data(), scratch);
}

// Evaluates the formula on every row of truth values. The caller's columns may name variables the
// formula lacks, which only repeat results over more rows; a null or empty list falls back to the
// formula's own variables.
ze::PyResultOf<TruthTable> formula_table(const ze::PyValue& formula, const std::vector<std::string>* columns) {
    ParsedFormula f = PY_TRY(parse_formula(formula));
    TruthTable table;
    table.variables = (columns != nullptr && !columns->empty()) ? *columns : f.variables;
    const std::size_t n = table.variables.size();
    // Column of each formula variable; a missing one fails as a missing key.
    std::vector<std::size_t> column(f.variables.size());
    for (std::size_t v = 0; v < f.variables.size(); ++v) {
        std::size_t c = 0;
        while (c < n && table.variables[c] != f.variables[v]) ++c;
        if (c == n) return ze::key_error(ze::py_repr(ze::py_str_from(f.variables[v])));
        column[v] = c;
    }
    // The column count can come from the caller and so is not held by the parser's variable limit.
    // The test keeps the shift on the next line below the width of the 64-bit value.
    if (n >= 63) return ze::value_error("at most 12 variables");
    const uint64_t rows = uint64_t{1} << n;
    // Charged before the table is allocated, so a refused budget stops the work early. Three
    // columns cost 2 * 3 * 8 = 48 steps.
    PY_TRY(charge_steps(2 * n * rows));  // two subtractions per variable and row
    table.values.resize(rows);
    std::vector<uint8_t> truth(f.variables.size()), scratch;
    for (uint64_t r = 0; r < rows; ++r) {
        // The first column is the highest bit of the row number, so two variables run through 00,
        // 01, 10, 11; in row 1 the first is false and the second true.
        for (std::size_t v = 0; v < f.variables.size(); ++v) truth[v] = static_cast<uint8_t>((r >> (n - 1 - column[v])) & 1U);
        table.values[r] = eval_nodes(f, truth.data(), scratch) ? 1 : 0;
    }
    return table;
}

// Uses the same bit order as formula_table(), so a row number from a table with these columns
// gives back its assignment: row 5 of three variables is true, false, true.
ze::PyResult row_assignment(uint64_t r, const std::vector<std::string>& variables) {
    const std::size_t n = variables.size();
    std::vector<std::pair<ze::PyValue, ze::PyValue>> pairs;
    for (std::size_t i = 0; i < n; ++i) {
        PY_TRY(ze::work_tick());  // n - 1
        PY_TRY(ze::work_tick());  // - i
        const std::size_t shift = n - 1 - i;
        // Shifting a 64-bit value by 64 or more is undefined, so with more than 64 variables the
        // leading ones are simply false.
        const bool bit = shift < 64 && ((r >> shift) & 1U) != 0;
        pairs.emplace_back(ze::py_str_from(variables[i]), ze::PyValue::boolean(bit));
    }
    return ze::py_dict_from_vec(std::move(pairs));
}

ze::PyValue names_list(const std::vector<std::string>& names) {
    std::vector<ze::PyValue> items;
    items.reserve(names.size());
    for (const std::string& s : names) items.push_back(ze::py_str_from(s));
    return ze::py_list_from_vec(std::move(items));
}

}  // namespace dm::logic
