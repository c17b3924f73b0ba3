// Test support for the figures: a made-up model pack whose native
// procedures reach each figure kind, a hand-moved clock, a small
// propositional evaluator for the logic procedures, and the SVG
// well-formedness check (libxml2).
//
//     FigurePack pack;                        the model, hooks installed
//     pack.cells->clock.now_ns += 1000;       the fake clock moves 1 us
//     build(pack, "caesar", R"({"message": "Hello, World", ...})")
//     svg_well_formed(figure.svg)             "" or the parser's complaint
#pragma once

#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sstream>
#include <vector>

#include "figures/driver.h"
#include "json/json.h"
#include "runtime/py.h"
#include "solver/engine.h"

namespace ze::figtest {

// ---- A propositional evaluator ---------------------------------------------
// Reads "~", "!", "&", "|", "^", "->", "<->", parentheses, the words and,
// or, not, true, false, the constants 0 and 1 and variables. Precedence from
// tightest: not, and, xor, or, ->, <-> (-> groups to the right).
class Formula {
public:
    // Refuses texts it cannot read (none).
    static std::optional<Formula> parse(std::string_view text, bool digits_allowed = true) {
        // The parser keeps its working state in the object it will return: the token list, the
        // node pool and the variable list are filled in turn, and root_ is set only once
        // everything has succeeded.
        Formula f;
        f.text_ = std::string(text);
        f.digits_ = digits_allowed;
        f.tokenize();
        // The tokenizer stops at the first character it cannot read, so the token list may be cut
        // short here and must not reach the parser.
        if (f.bad_) return std::nullopt;
        size_t pos = 0;
        const int root = f.parse_iff(pos);
        // The position test catches leftovers that the grammar never consumed. "p q" makes two
        // tokens, parse_iff returns after the first with pos at 1, and 1 differs from 2, so the
        // text is refused. A stray closing parenthesis after a full formula fails the same way.
        if (f.bad_ || root < 0 || pos != f.tokens_.size()) return std::nullopt;
        f.root_ = root;
        return f;
    }
    // Refers to the list inside the formula, so it is valid only as long as the Formula lives. The
    // sorted order also fixes which bit of a truth table row each variable gets in row_env and
    // row_object.
    const std::vector<std::string>& variables() const { return vars_; }  // sorted, distinct
    bool eval(const std::map<std::string, bool>& env) const { return eval_node(root_, env); }

private:
    // One entry of the expression tree. Children are indexes into nodes_, not pointers, because
    // the vector may move its contents as it grows; -1 marks an absent child.
    struct Node {
        char op;  // 'c' constant, 'v' variable, '~', '&', '|', '^', '>', '='
        bool value = false;
        std::string name;
        int a = -1, b = -1;
    };
    std::string text_;
    bool digits_ = true;
    bool bad_ = false;
    // Operators are single characters that double as Node::op. Constants become "#0" or "#1" and
    // variables "$" plus the name, so the first character alone tells the parser what it has: "p
    // -> true" becomes "$p", ">", "#1".
    std::vector<std::string> tokens_;
    std::vector<Node> nodes_;
    std::vector<std::string> vars_;
    int root_ = -1;

    void tokenize() {
        const std::string& s = text_;
        for (size_t i = 0; i < s.size();) {
            const char c = s[i];
            if (c == ' ' || c == '\t') { ++i; continue; }
            if (s.compare(i, 3, "<->") == 0) { tokens_.push_back("="); i += 3; continue; }
            if (s.compare(i, 2, "->") == 0) { tokens_.push_back(">"); i += 2; continue; }
            if (std::string_view("()~!&|^").find(c) != std::string_view::npos) {
                // Both spellings of negation become "~" here, so the parser needs just one case
                // for it.
                tokens_.push_back(std::string(1, c == '!' ? '~' : c));
                ++i;
                continue;
            }
            // The cast matters: passing a negative char to the character class functions is
            // undefined, and bytes above 127 are negative where char is signed.
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                size_t e = i;
                while (e < s.size() && (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == '_')) ++e;
                std::string w = s.substr(i, e - i);
                // The lowercase copy is used only to recognise the words, so "AND" is an operator,
                // while variables keep their case and "P" and "p" stay distinct.
                std::string l = w;
                for (char& ch : l) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (l == "and") tokens_.push_back("&");
                else if (l == "or") tokens_.push_back("|");
                else if (l == "not") tokens_.push_back("~");
                else if (l == "true" || l == "false") tokens_.push_back(l == "true" ? "#1" : "#0");
                else if (w == "0" || w == "1") {
                    // Only the digit spellings are refused in this mode; "true" and "false" are
                    // still read. The token is pushed anyway, which does no harm because bad_
                    // makes parse give up before looking at the tokens.
                    if (!digits_) bad_ = true;
                    tokens_.push_back("#" + w);
                } else if (std::isdigit(static_cast<unsigned char>(w[0]))) bad_ = true;
                else tokens_.push_back("$" + w);
                i = e;
                continue;
            }
            bad_ = true;
            return;
        }
    }
    // Returns the index of the new node. Operands are added before the operator that joins them,
    // so their indexes are known when the parent is built.
    int add(Node n) {
        nodes_.push_back(std::move(n));
        return static_cast<int>(nodes_.size()) - 1;
    }
    // Checks the range first, so the parse methods can look for an operator after the last token
    // and simply find none.
    bool at(size_t pos, const char* t) const { return pos < tokens_.size() && tokens_[pos] == t; }
    // The loosest level and the entry point, used again for each parenthesised part. The loop
    // groups to the left: "p <-> q <-> r" is stored as (p <-> q) <-> r.
    int parse_iff(size_t& pos) {
        int l = parse_imp(pos);
        while (!bad_ && at(pos, "=")) {
            ++pos;
            const int r = parse_imp(pos);
            l = add({'=', false, "", l, r});
        }
        return l;
    }
    int parse_imp(size_t& pos) {
        const int l = parse_binary(pos, 0);
        if (!bad_ && at(pos, ">")) {
            ++pos;
            // Calling itself for the right side gives the right grouping: "p -> q -> r" becomes p
            // -> (q -> r). With all three false that is true, while (p -> q) -> r would be false.
            const int r = parse_imp(pos);
            return add({'>', false, "", l, r});
        }
        return l;
    }
    // level 0: |, 1: ^, 2: &
    int parse_binary(size_t& pos, int level) {
        // One method serves three operators by climbing levels, and past the tightest it hands
        // over to parse_unary. For "a | b & c", level 0 gets a from the levels above, sees "|",
        // and asks level 1 for the right side, which comes back as the finished b & c.
        if (level == 3) return parse_unary(pos);
        static const char* ops[] = {"|", "^", "&"};
        int l = parse_binary(pos, level + 1);
        while (!bad_ && at(pos, ops[level])) {
            ++pos;
            const int r = parse_binary(pos, level + 1);
            // The first character of the operator's token is also the node's op. Assigning the new
            // node back to l makes a chain group to the left.
            l = add({ops[level][0], false, "", l, r});
        }
        return l;
    }
    int parse_unary(size_t& pos) {
        // An operand was expected but the text has ended, as with "p &" or an empty formula. The
        // callers may still add nodes that point to -1; they are never evaluated, because bad_
        // makes parse return nothing.
        if (pos >= tokens_.size()) { bad_ = true; return -1; }
        const std::string t = tokens_[pos];
        if (t == "~") {
            ++pos;
            // Recurses into parse_unary, not parse_iff, so the negation covers one operand only:
            // "~p & q" is (~p) & q, and "~~p" nests twice.
            const int a = parse_unary(pos);
            return add({'~', false, "", a, -1});
        }
        if (t == "(") {
            ++pos;
            const int inner = parse_iff(pos);
            // The inner parse stops at the first token it cannot use, so anything but a closing
            // parenthesis there means it is missing or misplaced.
            if (!at(pos, ")")) { bad_ = true; return -1; }
            ++pos;
            return inner;
        }
        if (t[0] == '#') { ++pos; return add({'c', t[1] == '1', "", -1, -1}); }
        if (t[0] == '$') {
            ++pos;
            const std::string name = t.substr(1);
            // A variable used several times gets a node for each use but one entry in the list.
            // Sorting after each insertion keeps the list ordered however the names appear in the
            // text.
            if (std::find(vars_.begin(), vars_.end(), name) == vars_.end()) {
                vars_.push_back(name);
                std::sort(vars_.begin(), vars_.end());
            }
            return add({'v', false, name, -1, -1});
        }
        // The token cannot begin an operand, such as a closing parenthesis or a second binary
        // operator in "p & & q".
        bad_ = true;
        return -1;
    }
    bool eval_node(int i, const std::map<std::string, bool>& env) const {
        const Node& n = nodes_[static_cast<size_t>(i)];
        switch (n.op) {
            case 'c': return n.value;
            // A variable missing from the assignment counts as false, so a partial assignment
            // still yields a value and no error.
            case 'v': { auto it = env.find(n.name); return it != env.end() && it->second; }
            case '~': return !eval_node(n.a, env);
            case '&': return eval_node(n.a, env) && eval_node(n.b, env);
            case '|': return eval_node(n.a, env) || eval_node(n.b, env);
            case '^': return eval_node(n.a, env) != eval_node(n.b, env);
            // An implication fails only when its left side is true and its right side false.
            case '>': return !eval_node(n.a, env) || eval_node(n.b, env);
            // The remaining op is '=', which holds when both sides have the same truth value.
            default: return eval_node(n.a, env) == eval_node(n.b, env);
        }
    }
};

// ---- The made-up pack ------------------------------------------------------

inline constexpr std::string_view kFigurePack = R"pack({
 "model": "figtest", "relations": [],
 "kinds": {"number": {"unit": "1"}, "length": {"dim": ["0", "1"], "unit": "m"}},
 "procedures": [
  {"key": "formula_check", "name": "Formula check", "primary": "satisfiable", "native": true,
   "inputs": [{"symbol": "formula", "kind": "number", "meaning": "a propositional formula", "type": "text"}],
   "outputs": [{"symbol": "satisfiable", "kind": "number", "meaning": "whether some row makes it true"},
               {"symbol": "witness", "kind": "number", "meaning": "the first row that makes it true"}]},
  {"key": "formula_words", "name": "Formula check in words", "primary": "satisfiable", "native": true,
   "inputs": [{"symbol": "formula", "kind": "number", "meaning": "a propositional formula", "type": "text"}],
   "outputs": [{"symbol": "satisfiable", "kind": "number", "meaning": "whether some row makes it true"}]},
  {"key": "equivalent", "name": "Equivalence", "primary": "equivalent", "native": true,
   "inputs": [{"symbol": "formula1", "kind": "number", "meaning": "the first formula", "type": "text"},
              {"symbol": "formula2", "kind": "number", "meaning": "the second formula", "type": "text"}],
   "outputs": [{"symbol": "equivalent", "kind": "number", "meaning": "Whether the two agree on every row"}]},
  {"key": "logic_evaluate", "name": "Evaluate", "primary": "value", "native": true,
   "inputs": [{"symbol": "formula", "kind": "number", "meaning": "a propositional formula", "type": "text"},
              {"symbol": "assignment", "kind": "number", "meaning": "truth values of the variables", "type": "text"}],
   "outputs": [{"symbol": "value", "kind": "number", "meaning": "the value of the formula (true or false)"}]},
  {"key": "caesar", "name": "Caesar cipher", "primary": "result", "native": true, "topic": "classical ciphers",
   "inputs": [{"symbol": "message", "kind": "number", "meaning": "the text", "type": "text"},
              {"symbol": "shift", "kind": "number", "meaning": "the shift", "type": "integer", "min": 0, "max": 25},
              {"symbol": "mode", "kind": "number", "meaning": "Encrypt or decrypt", "type": "choice",
               "choices": ["encrypt", "decrypt"]}],
   "outputs": [{"symbol": "result", "kind": "number", "meaning": "the transformed text"},
               {"symbol": "letter_sum", "kind": "number", "meaning": "the sum of the result's letter numbers"}]},
  {"key": "word_tables", "name": "Word tables", "primary": "grid", "native": true,
   "inputs": [{"symbol": "word", "kind": "number", "meaning": "a word", "type": "text"}],
   "outputs": [{"symbol": "grid", "kind": "number", "meaning": "the letter grid"},
               {"symbol": "counts", "kind": "number", "meaning": "the count of each letter"},
               {"symbol": "shifted", "kind": "number", "meaning": "the word shifted by one"}]},
  {"key": "two_words", "name": "Two words", "primary": "distance", "native": true,
   "inputs": [{"symbol": "a", "kind": "number", "meaning": "the first word", "type": "text"},
              {"symbol": "b", "kind": "number", "meaning": "the second word", "type": "text"}],
   "outputs": [{"symbol": "distance", "kind": "number", "meaning": "the edit distance (letters)"}]},
  {"key": "three_words", "name": "Three words", "primary": "total", "native": true,
   "inputs": [{"symbol": "a", "kind": "number", "meaning": "the first word", "type": "text"},
              {"symbol": "b", "kind": "number", "meaning": "the second word", "type": "text"},
              {"symbol": "c", "kind": "number", "meaning": "the third word", "type": "text"}],
   "outputs": [{"symbol": "total", "kind": "number", "meaning": "the vowels of the three words"}]},
  {"key": "scaled", "name": "Scaled", "primary": "y", "native": true,
   "inputs": [{"symbol": "n", "kind": "number", "meaning": "a count", "type": "integer", "min": 1},
              {"symbol": "x", "kind": "length", "meaning": "a length", "type": "number"},
              {"symbol": "v", "kind": "number", "meaning": "a vector", "type": "vector"},
              {"symbol": "m", "kind": "number", "meaning": "a matrix", "type": "matrix", "required": false},
              {"symbol": "u", "kind": "number", "meaning": "unused", "type": "integer", "required": false}],
   "outputs": [{"symbol": "y", "kind": "number", "meaning": "the scaled sum"},
               {"symbol": "z", "kind": "number", "meaning": "n alone"}]},
  {"key": "graph_walk", "name": "Graph walk", "primary": "order", "native": true,
   "inputs": [{"symbol": "edges", "kind": "number", "meaning": "the edges", "type": "edges"},
              {"symbol": "source", "kind": "number", "meaning": "the start", "type": "text", "required": false}],
   "outputs": [{"symbol": "order", "kind": "number", "meaning": "the nodes in order of first appearance"}]},
  {"key": "digraph_walk", "name": "Directed walk", "primary": "order", "native": true,
   "inputs": [{"symbol": "edges", "kind": "number", "meaning": "the directed graph as edges u->v", "type": "edges"}],
   "outputs": [{"symbol": "order", "kind": "number", "meaning": "the nodes in order of first appearance"}]},
  {"key": "either_walk", "name": "Walk either way", "primary": "order", "native": true,
   "inputs": [{"symbol": "edges", "kind": "number", "meaning": "the undirected graph as edges u-v", "type": "edges"},
              {"symbol": "directed", "kind": "number", "meaning": "true for a directed graph", "type": "boolean",
               "required": false}],
   "outputs": [{"symbol": "order", "kind": "number", "meaning": "the nodes in order of first appearance"}]},
  {"key": "graph_stats", "name": "Graph stats", "primary": "degree", "native": true,
   "inputs": [{"symbol": "edges", "kind": "number", "meaning": "the edges", "type": "edges"},
              {"symbol": "coords", "kind": "number", "meaning": "node coordinates", "type": "matrix",
               "required": false}],
   "outputs": [{"symbol": "degree", "kind": "number", "meaning": "the degree of each node"},
               {"symbol": "farthest", "kind": "number", "meaning": "the last node"},
               {"symbol": "count", "kind": "number", "meaning": "the last node again"},
               {"symbol": "hubs", "kind": "number", "meaning": "the nodes of the largest degree"}]},
  {"key": "plane", "name": "Plane", "primary": "cls", "native": true,
   "inputs": [{"symbol": "X", "kind": "number", "meaning": "points", "type": "matrix", "required": false},
              {"symbol": "w", "kind": "number", "meaning": "weights", "type": "vector", "required": false},
              {"symbol": "b", "kind": "number", "meaning": "offset", "type": "text", "required": false},
              {"symbol": "p", "kind": "number", "meaning": "a vector", "type": "vector", "required": false},
              {"symbol": "q", "kind": "number", "meaning": "another vector", "type": "vector", "required": false}],
   "outputs": [{"symbol": "cls", "kind": "number", "meaning": "the side of each point"},
               {"symbol": "v", "kind": "number", "meaning": "the sum of p and q"}]},
  {"key": "classify", "name": "Classify", "primary": "kind", "native": true,
   "inputs": [{"symbol": "a", "kind": "number", "meaning": "the first amount", "type": "number"},
              {"symbol": "b", "kind": "number", "meaning": "the second amount", "type": "number"}],
   "outputs": [{"symbol": "kind", "kind": "number", "meaning": "the size class"}]},
  {"key": "quad_roots", "name": "Roots of z^2 + c", "primary": "z1", "native": true,
   "inputs": [{"symbol": "c", "kind": "number", "meaning": "the constant", "type": "number"}],
   "outputs": [{"symbol": "z1", "kind": "number", "meaning": "the first root"},
               {"symbol": "z2", "kind": "number", "meaning": "the second root"},
               {"symbol": "r", "kind": "number", "meaning": "the radius of the roots"}]},
  {"key": "cross", "name": "Cross", "primary": "dominant", "native": true,
   "inputs": [{"symbol": "mother", "kind": "number", "meaning": "the first genotype", "type": "text"},
              {"symbol": "father", "kind": "number", "meaning": "the second genotype", "type": "text"}],
   "outputs": [{"symbol": "dominant", "kind": "number", "meaning": "the count of dominant letters"}]},
  {"key": "tree_code", "name": "Tree from a code", "primary": "edges", "native": true,
   "inputs": [{"symbol": "pairs", "kind": "number", "meaning": "pairs as text", "type": "text"}],
   "outputs": [{"symbol": "edges", "kind": "number", "meaning": "the edges of the tree"}]}
 ]})pack";

// A hand-moved monotonic clock, and a per-solve advance.
struct FakeClock {
    // Starts at one second in nanoseconds, not at zero.
    int64_t now_ns = 1'000'000'000;
    // Added to now_ns by figure_hook at each call. At zero the clock stands still unless the test
    // moves it; a larger value makes solves look slow without any waiting.
    int64_t per_solve_ns = 0;
};

// What the hooks share with the test: the clock, the texts each solve
// received, the steps each solve takes and the work limit it saw.
struct HookCells {
    FakeClock clock;
    // Filled by the two formula checks with the formula text and by logic_evaluate with the
    // assignment text. The other procedures add nothing, so its length is not the number of
    // solves.
    std::vector<std::string> seen;
    // How many times figure_hook calls work_tick before it computes anything; zero skips the loop.
    uint64_t steps_per_solve = 0;
    // One entry per call of the hook, written before the work loop, so solves that are stopped
    // early appear too.
    std::vector<uint64_t> limits_seen;
    std::vector<int64_t> scaled_n;  // the n of every "scaled" solve, in order
    // Counts every call of the hook, including those that end in an error, run out of work or name
    // an unknown procedure.
    size_t solves = 0;
};

inline json::Value row_object(const std::vector<std::string>& vars, size_t row) {
    json::Value o = json::Value::object();
    // The row number is read as binary with the first variable as the highest bit, which gives the
    // usual truth table order. For p and q, row 1 is p false, q true, and row 2 (binary 10) is p
    // true, q false.
    for (size_t i = 0; i < vars.size(); ++i) o.set(vars[i], json::Value::boolean((row >> (vars.size() - 1 - i)) & 1));
    return o;
}

inline std::map<std::string, bool> row_env(const std::vector<std::string>& vars, size_t row) {
    std::map<std::string, bool> env;
    // Must use the same bit order as row_object: formula_check finds a row with this function and
    // reports it with the other, and a mismatch would show a witness that does not satisfy the
    // formula.
    for (size_t i = 0; i < vars.size(); ++i) env[vars[i]] = (row >> (vars.size() - 1 - i)) & 1;
    return env;
}

// Drops everything but letters, so "Hello, World" becomes "HELLOWORLD". The callers that subtract
// 'A' rely on receiving capitals only.
inline std::string letters_upper(std::string_view s) {
    std::string out;
    for (char c : s)
        if (std::isalpha(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

inline ProcedureResult figure_hook(HookCells& cells, std::string_view key, const CoercedInputs& in) {
    // The bookkeeping comes before the key is examined, so a test sees the count, the clock step
    // and the work limit of a solve even when it fails.
    ++cells.solves;
    cells.clock.now_ns += cells.clock.per_solve_ns;
    cells.limits_seen.push_back(work_budget().limit);
    // Spends the requested work one step at a time and gives up with no result at the first
    // refused tick, as a long solve would. By then the clock has already moved by the full
    // per-solve amount.
    for (uint64_t i = 0; i < cells.steps_per_solve; ++i)
        if (!work_tick().ok()) return ProcedureResult::none();
    ProcedureRows rows;
    auto text = [&](const char* name) { return in.at(name).as_text(); };
    if (key == "formula_check" || key == "formula_words") {
        cells.seen.push_back(text("formula"));
        // The two keys differ in what they accept: "p & 1" is read by formula_check, but
        // formula_words refuses the digit and returns an error.
        const auto f = Formula::parse(text("formula"), key == "formula_check");
        if (!f) return ProcedureResult::error("formula: cannot read it");
        const auto& vars = f->variables();
        std::optional<size_t> first;
        // Tries rows upward from all false and stops at the first that holds. For "p & ~q" rows 0
        // and 1 fail and row 2 succeeds. A formula without variables still has one row, since 1
        // shifted by 0 is 1. The work doubles with each variable.
        for (size_t r = 0; r < (size_t{1} << vars.size()) && !first; ++r)
            if (f->eval(row_env(vars, r))) first = r;
        rows.rows.emplace_back("satisfiable", json::Value::boolean(first.has_value()));
        // No witness is given when nothing satisfies the formula, or when it has no variables and
        // the object would be empty. The output is then absent, not null.
        if (key == "formula_check" && first && !vars.empty()) rows.rows.emplace_back("witness", row_object(vars, *first));
    } else if (key == "equivalent") {
        const auto f = Formula::parse(text("formula1"));
        const auto g = Formula::parse(text("formula2"));
        if (!f || !g) return ProcedureResult::error("formula: cannot read it");
        std::vector<std::string> vars = f->variables();
        // Both formulas are tested over the union of their variables, because one may use a name
        // the other lacks: "p" and "p | (q & ~q)" are compared on the four rows of p and q. The
        // sort must come before unique, which only removes neighbouring duplicates.
        vars.insert(vars.end(), g->variables().begin(), g->variables().end());
        std::sort(vars.begin(), vars.end());
        vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
        bool same = true;
        // After the first disagreement the && skips further evaluation, though the loop still
        // counts through the remaining rows.
        for (size_t r = 0; r < (size_t{1} << vars.size()); ++r)
            same = same && f->eval(row_env(vars, r)) == g->eval(row_env(vars, r));
        rows.rows.emplace_back("equivalent", json::Value::boolean(same));
    } else if (key == "logic_evaluate") {
        cells.seen.push_back(text("assignment"));
        const auto f = Formula::parse(text("formula"));
        if (!f) return ProcedureResult::error("formula: cannot read it");
        std::map<std::string, bool> env;
        std::string a = text("assignment");
        // Turns the separators into spaces so that several spellings read alike: "p=1, q:0"
        // becomes the words p, 1, q, 0, which are then taken in pairs. The value test is case
        // sensitive and anything but "true", "1" or "t" means false; a last name without a value
        // is ignored.
        for (char& c : a)
            if (c == ',' || c == ';' || c == '=' || c == ':') c = ' ';
        std::istringstream words(a);
        std::string name, value;
        while (words >> name >> value) env[name] = value == "true" || value == "1" || value == "t";
        rows.rows.emplace_back("value", json::Value::boolean(f->eval(env)));
    } else if (key == "caesar") {
        const int64_t shift = in.at("shift").as_integer();
        const bool decrypt = text("mode") == "decrypt";
        std::string out;
        int64_t sum = 0;
        for (char c : letters_upper(text("message"))) {
            // Decrypting adds 26 - shift rather than subtracting, so the left side of % is not
            // negative for the declared range 0 to 25. With shift 3, 'D' gives 3 + 23 = 26, which
            // wraps to 0, 'A'.
            const int64_t k = ((c - 'A') + (decrypt ? 26 - shift : shift)) % 26;
            out += static_cast<char>('A' + k);
            // Letters count from zero here, so A adds nothing and Z adds 25; the sum is taken over
            // the transformed text, not the message.
            sum += k;
        }
        rows.rows.emplace_back("result", json::Value::string(out));
        rows.rows.emplace_back("letter_sum", json::Value::from_int(sum));
    } else if (key == "word_tables") {
        const std::string w = letters_upper(text("word"));
        json::Value grid = json::Value::array();
        for (int r = 0; r < 2; ++r) {
            json::Value row = json::Value::array();
            // The grid does not depend on the word. Its rows are -2, -1, 0 and 1, 2, 3, so a
            // figure gets negative, zero and positive cells.
            for (int c = 0; c < 3; ++c) row.push_back(json::Value::from_int(r * 3 + c - 2));
            grid.push_back(std::move(row));
        }
        json::Value counts = json::Value::object();
        for (char c : w) {
            const std::string k(1, c);
            // A null pointer means the letter has not been seen yet. The old count is read before
            // set runs, so the pointer is not used after the object changes.
            const json::Value* old = counts.find(k);
            counts.set(k, json::Value::from_int(old ? *old->as_int64() + 1 : 1));
        }
        std::string shifted;
        // The remainder wraps the end of the alphabet: Z is 25, plus one is 26, which becomes 0,
        // A.
        for (char c : w) shifted += static_cast<char>('A' + (c - 'A' + 1) % 26);
        rows.rows.emplace_back("grid", std::move(grid));
        rows.rows.emplace_back("counts", std::move(counts));
        rows.rows.emplace_back("shifted", json::Value::string(shifted));
    } else if (key == "two_words") {
        const std::string a = text("a"), b = text("b");
        // Edit distance with a single row kept in memory. After pass i, d[j] is the distance
        // between the first i characters of a and the first j of b; the starting row is the cost
        // of building each prefix of b from nothing.
        std::vector<size_t> d(b.size() + 1);
        for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            // Holds the previous row's value at j - 1, which the loop has already overwritten in
            // d. Without this copy the cost of a substitution would be taken from the wrong row.
            size_t diag = d[0];
            d[0] = i;
            for (size_t j = 1; j <= b.size(); ++j) {
                const size_t up = d[j];
                // The three choices are deletion, insertion, and substitution or match. For "A"
                // against "AB", d starts as 0, 1, 2; at j = 1 the letters match and give 0, at j =
                // 2 the insertion gives 0 + 1 = 1, the distance. Case counts, as the words are
                // compared as given.
                d[j] = std::min({d[j] + 1, d[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diag = up;
            }
        }
        rows.rows.emplace_back("distance", json::Value::from_uint(d[b.size()]));
    } else if (key == "three_words") {
        int64_t vowels = 0;
        // Each comparison adds 0 or 1. Case does not matter, because the letters are capitalised
        // first, and Y is not counted.
        for (const char* name : {"a", "b", "c"})
            for (char c : letters_upper(text(name))) vowels += std::string_view("AEIOU").find(c) != std::string_view::npos;
        rows.rows.emplace_back("total", json::Value::from_int(vowels));
    } else if (key == "scaled") {
        // Recorded as the integer received, before the conversion to double, so a test can check
        // which values of n were sampled and in what order.
        cells.scaled_n.push_back(in.at("n").as_integer());
        const double n = static_cast<double>(in.at("n").as_integer());
        // y is n times x plus all the entries of v and, when given, m: n = 2, x = 3 and v = [1, 1]
        // give 8. The input u is never read, and z depends on n alone, so changing x moves y but
        // leaves z flat.
        double sum = n * in.at("x").as_float();
        for (double v : in.at("v").as_vector()) sum += v;
        if (auto it = in.find("m"); it != in.end())
            for (const auto& row : it->second.as_matrix())
                for (double v : row) sum += v;
        rows.rows.emplace_back("y", json::Value::from_double(sum));
        rows.rows.emplace_back("z", json::Value::from_double(n));
    } else if (key == "graph_walk" || key == "graph_stats" || key == "digraph_walk" || key == "either_walk") {
        // A vector keeps the order of first appearance, which the keys of the map would lose by
        // sorting. Edges 2-3 and 1-2 give the order 2, 3, 1.
        std::vector<std::string> nodes;
        std::map<std::string, int64_t> degree;
        for (const Edge& e : in.at("edges").as_edges())
            for (const std::string* n : {&e.first, &e.second}) {
                if (std::find(nodes.begin(), nodes.end(), *n) == nodes.end()) nodes.push_back(*n);
                // Each end of an edge counts once whatever its direction, so an edge from a node
                // to itself adds two to that node's degree.
                ++degree[*n];
            }
        // The three walk procedures compute the same list and ignore direction, start node and
        // flag; they differ only in the inputs the pack declares for them.
        if (key != "graph_stats") {
            json::Value order = json::Value::array();
            for (const std::string& n : nodes) order.push_back(json::Value::string(n));
            rows.rows.emplace_back("order", std::move(order));
        } else {
            json::Value degrees = json::Value::array();
            int64_t most = 0;
            for (const std::string& n : nodes) {
                // Degrees go out in node order without names, so entry i belongs to the i-th node
                // to appear.
                degrees.push_back(json::Value::from_int(degree[n]));
                most = std::max(most, degree[n]);
            }
            // Needs a second pass, since the largest degree is known only after all nodes have
            // been seen. Ties are all kept: in the path 1-2-3-4 both 2 and 3 are hubs.
            json::Value hubs = json::Value::array();
            for (const std::string& n : nodes)
                if (degree[n] == most) hubs.push_back(json::Value::string(n));
            rows.rows.emplace_back("degree", std::move(degrees));
            // The last node to appear, not one found by distance. The list must not be empty, so
            // this procedure needs at least one edge.
            rows.rows.emplace_back("farthest", json::Value::string(nodes.back()));
            rows.rows.emplace_back("count", json::Value::string(nodes.back()));
            rows.rows.emplace_back("hubs", std::move(hubs));
        }
    } else if (key == "plane") {
        // cls: the side of w.x + b = 0 of each row of X; v = p + q.
        if (in.count("X") && in.count("w")) {
            const auto& w = in.at("w").as_vector();
            // The offset is declared as text in the pack, so it is converted here; std::stod
            // throws if the text does not start with a number. A missing offset means a line
            // through the origin.
            const double b = in.count("b") ? std::stod(text("b")) : 0.0;
            json::Value cls = json::Value::array();
            // Uses the first two columns and weights only. A point exactly on the line counts as
            // "below": with weights 1, 1 and offset -3, the point (1, 2) gives 0 and is below,
            // while (2, 2) gives 1 and is above.
            for (const auto& row : in.at("X").as_matrix())
                cls.push_back(json::Value::string(w[0] * row[0] + w[1] * row[1] + b > 0 ? "above" : "below"));
            rows.rows.emplace_back("cls", std::move(cls));
        }
        if (in.count("p") && in.count("q")) {
            json::Value v = json::Value::array();
            // Adds the first two components, so both vectors need at least two entries.
            for (size_t i = 0; i < 2; ++i) v.push_back(json::Value::from_double(in.at("p").as_vector()[i] + in.at("q").as_vector()[i]));
            rows.rows.emplace_back("v", std::move(v));
        }
        // With neither pair of inputs complete, a plain 0 stands in for cls, so the result still
        // has a row.
        if (rows.rows.empty()) rows.rows.emplace_back("cls", json::Value::from_int(0));
    } else if (key == "classify") {
        // Only the sum matters, and both limits belong to the lower class: 4 and 6 make 10, which
        // is "middle", and a total of 5 is "small".
        const double total = in.at("a").as_float() + in.at("b").as_float();
        rows.rows.emplace_back("kind", json::Value::string(total > 10 ? "big" : total > 5 ? "middle" : "small"));
    } else if (key == "quad_roots") {
        const double c = in.at("c").as_float();
        // The absolute value lets one square root serve both signs of c. For c = 4 the roots are
        // 2i and -2i, for c = -9 they are 3 and -3, and in both cases this is also their distance
        // from the origin.
        const double root = std::sqrt(std::fabs(c));
        const auto complex = [](double re, double im) {
            json::Value z = json::Value::object();
            z.set("re", json::Value::from_double(re));
            z.set("im", json::Value::from_double(im));
            return z;
        };
        rows.rows.emplace_back("z1", c >= 0 ? complex(0, root) : complex(root, 0));
        rows.rows.emplace_back("z2", c >= 0 ? complex(0, -root) : complex(-root, 0));
        rows.rows.emplace_back("r", json::Value::from_double(root));
    } else if (key == "cross") {
        // Counts capital letters A to Z over both texts: "Aa" and "AA" give 3.
        int64_t upper = 0;
        for (const char* name : {"mother", "father"})
            for (char c : text(name)) upper += c >= 'A' && c <= 'Z';
        rows.rows.emplace_back("dominant", json::Value::from_int(upper));
    } else if (key == "tree_code") {
        // "1 2, 2 3" -> [[1, 2], [2, 3]]; a lone number makes a one-entry item.
        json::Value edges = json::Value::array();
        std::istringstream items(text("pairs"));
        std::string item;
        // Each comma-separated piece becomes one entry. Empty text gives an empty list, while two
        // commas in a row produce an empty entry between them.
        while (std::getline(items, item, ',')) {
            std::istringstream numbers(item);
            json::Value pair = json::Value::array();
            // Reading stops at the first word that is not an integer, and the numbers before it
            // are kept.
            int64_t v = 0;
            while (numbers >> v) pair.push_back(json::Value::from_int(v));
            edges.push_back(std::move(pair));
        }
        rows.rows.emplace_back("edges", std::move(edges));
    } else {
        // An unknown key gives no result rather than an error, though the solve has already been
        // counted.
        return ProcedureResult::none();
    }
    return ProcedureResult::ok(std::move(rows));
}

// The made-up model with its hooks; the hooks and the test share `cells`.
struct FigurePack {
    Model model;
    // Shared ownership lets the hook and any clock handed out keep using the cells even after the
    // pack itself is gone.
    std::shared_ptr<HookCells> cells = std::make_shared<HookCells>();

    FigurePack() {
        TextResult<Model> m = load_pack(kFigurePack);
        EXPECT_TRUE(m.ok()) << m.error();
        model = std::move(m.value());
        // The hook captures this copy, not the pack, so it does not depend on where the pack sits
        // in memory or how long it lives.
        std::shared_ptr<HookCells> c = cells;
        model.native = [c](std::string_view key, const CoercedInputs& in) { return figure_hook(*c, key, in); };
    }
    FigureClock clock() const {
        std::shared_ptr<HookCells> c = cells;
        // Reads the time at each call, so a step made by the test or by a solve is visible at once
        // to whoever holds the clock.
        return [c] { return c->clock.now_ns; };
    }
};

// The pieces of a text between the occurrences of `separator`.
inline std::vector<std::string> split_on(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // Always returns at least one piece: text without the separator comes back whole, and "a,b,"
    // split on a comma ends with an empty third piece. The separator must not be empty, or the
    // search would never advance.
    for (size_t from = 0;;) {
        const size_t at = text.find(separator, from);
        pieces.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return pieces;
        from = at + separator.size();
    }
}

inline RequestInputs inputs_of(std::string_view object_json) {
    RequestInputs out;
    const json::Result parsed = json::parse(object_json);
    // Text that does not parse is reported as a test failure with the text itself, and the
    // function then returns an empty list so the test can run on.
    EXPECT_TRUE(parsed.ok()) << object_json;
    if (parsed.ok())
        for (const json::Member& m : parsed.value.as_object()) out.emplace_back(m.first, input_value_from_json(m.second));
    return out;
}

inline FigureRequest request_of(const FigurePack& pack, std::string_view key, std::string_view inputs_json) {
    FigureRequest r;
    // The request holds the address of the model, so the pack must outlive it. Do not pass a
    // temporary pack and keep the request.
    r.model = &pack.model;
    r.key = std::string(key);
    r.inputs = inputs_of(inputs_json);
    // Gives the driver the fake clock, so the time it measures is only what the test or
    // per_solve_ns adds.
    r.clock = pack.clock();
    return r;
}

inline std::vector<Figure> build(const FigurePack& pack, std::string_view key, std::string_view inputs_json) {
    return build_figures(request_of(pack, key, inputs_json));
}

// "" when the document is well-formed XML with an svg root, else why not.
inline std::string svg_well_formed(const std::string& svg) {
    // The flags forbid network access and keep the parser from printing its complaints; the text
    // of the error is fetched below instead.
    xmlDocPtr doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "figure.svg", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
        // Must be read before other libxml2 calls, which may replace the last error. The message
        // can be null, hence the second check.
        const xmlError* e = xmlGetLastError();
        return e && e->message ? std::string("not well-formed: ") + e->message : std::string("not well-formed");
    }
    const xmlNode* root = xmlDocGetRootElement(doc);
    // The comparison has to finish before the document is freed, because the root and its name
    // belong to it. The name excludes any namespace prefix.
    const bool svg_root = root != nullptr && std::string_view(reinterpret_cast<const char*>(root->name)) == "svg";
    xmlFreeDoc(doc);
    return svg_root ? std::string() : std::string("the root is not svg");
}

// Every figure parses; the message names the first that does not.
inline void expect_well_formed(const std::vector<Figure>& figures) {
    // EXPECT lets the loop go on after a failure, so each malformed figure is reported with its
    // slug and full text.
    for (const Figure& f : figures) EXPECT_EQ(svg_well_formed(f.svg), "") << f.slug << "\n" << f.svg;
}

// A sampled value read from its JSON text, and a context holding just the
// given values: what a builder reads, without a solve.
inline SampleValue sample_value(std::string name, std::string_view json_text, std::string label = "",
                                std::string unit = "") {
    // The label comes before the unit in this helper's parameters, but SampleValue takes the unit
    // first, so the two change places here. The parse result is not checked, so the caller must
    // pass valid JSON.
    return SampleValue{std::move(name), std::move(unit), std::move(label), json::parse(json_text).value};
}

inline FigureContext context_of(std::vector<SampleValue> values) {
    // Everything but the values keeps its default, which suits builders that read nothing else
    // from the context.
    FigureContext ctx;
    ctx.values = std::move(values);
    return ctx;
}

}  // namespace ze::figtest
