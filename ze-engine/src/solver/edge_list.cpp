#include "solver/edge_list.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "runtime/pyre.h"
#include "solver/list_phrases.h"
#include "solver/list_text.h"
#include "solver/vertex_identity.h"

namespace ze {

namespace {

// The limits of an edge-list text come from the graphs it can describe. A
// graph has at most 400 vertices, so at most 400 * 399 edges (the complete
// directed graph); a longer list cannot be read as a graph, and refusing it
// here keeps a pasted flood from being split and matched piece by piece.
constexpr size_t kMaxGraphVertices = 400;
constexpr size_t kMaxGraphEdges = kMaxGraphVertices * (kMaxGraphVertices - 1);
// The work of reading is bounded by the pieces counted while splitting;
// the text as a whole is limited too, with room for the complete directed
// graph with names of kRoomyNameChars characters each ("name-name, " per
// edge), about 320 million characters: K400 with 7-letter names takes 1.4
// million. The edges read keep about one copy of the text.
constexpr size_t kRoomyNameChars = 1000;
constexpr size_t kMaxEdgeTextChars = kMaxGraphEdges * (2 * kRoomyNameChars + 8);
// The longest name a JSON number gives, in plain decimals: beyond it the
// number is refused rather than cut.
constexpr size_t kLongestNumberName = 1000;

// The dash form also takes "->" between the names, since directed graphs are
// written u->v; the second name may not begin with ">", so "A->B" can only
// read as A, B and never as A, ">B".
constexpr std::string_view kDashEdge =
    "\\s*([^\\s\\-\u2013]+)\\s*(?:->|[-\u2013])\\s*([^\\s\\-\u2013>][^\\s\\-\u2013]*)"
    "(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
constexpr std::string_view kBlankEdge = "\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";

// Edges are separated by ",", ";" or a line break of any system (LF, CR,
// CRLF, NEL, U+2028, U+2029): edges given one per line read as they look,
// never as one edge between "1-2" and "2-3".
inline bool is_edge_separator(char32_t c) {
    return c == ',' || c == ';' || c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// next_utf8_char, with an ASCII byte read in place: the walks over a whole
// list, one character at a time, meet mostly ASCII.
inline char32_t next_char(std::string_view t, size_t& i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    return next_utf8_char(t, i);
}
// The same separators for the pattern module, each with the white space after it.
constexpr std::string_view kEdgeSeparator = "[;,\n\r\u0085\u2028\u2029]\\s*";

// The pieces of an edge-list text that hold more than white space, counted
// as the reader will split them.
size_t edge_piece_count(std::string_view text) {
    size_t count = 0;
    bool filled = false;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        if (is_edge_separator(c)) {
            count += filled ? 1 : 0;
            filled = false;
        } else if (!is_white_space_char(c)) {
            filled = true;
        }
    }
    return count + (filled ? 1 : 0);
}

std::string too_many_edges(const InputSpec& spec, size_t count) {
    return who_prefix(spec) + "a graph has at most " + std::to_string(kMaxGraphVertices) + " vertices, so at most " +
           std::to_string(kMaxGraphEdges) + " edges; got " + std::to_string(count);
}

std::string too_many_vertices(const InputSpec& spec) {
    return who_prefix(spec) + "a graph has at most " + std::to_string(kMaxGraphVertices) +
           " vertices; got more than " + std::to_string(kMaxGraphVertices);
}

// The distinct vertex names of an edge text met so far, as views into text
// that outlives the count. A list naming more vertices than any graph has is
// refused at the first name past the limit, before the rest is read. Names
// are counted as the graph reader will know them: without the white space
// it strips, which also takes U+001C..U+001F.
class VertexNames {
public:
    // False for a new name once kMaxGraphVertices are known.
    bool add(std::string_view name) {
        name = trim_chars(name, [](char32_t c) { return is_white_space_char(c) || (c >= 0x1C && c <= 0x1F); });
        if (names_.size() < kMaxGraphVertices) {
            names_.insert(name);
            return true;
        }
        return names_.contains(name);
    }

private:
    std::unordered_set<std::string_view> names_;
};

// The names and the weight text of one edge, as views into the edge text.
struct EdgeWords {
    std::string_view first, second, weight;  // weight empty when not given
    bool dash = false;                         // read by the dash form
    // Read by the dash form from "u -v" with v a number: the dash may be the
    // sign of v, as the blank form would read it.
    bool sign_doubt = false;
};

// "edges: cannot read the edge '1 -2': it may be the edge 1-2 or an edge
// from 1 to -2; ...": a dash with a blank before it and digits right after
// it stands with its number in one reading and between two names in the
// other. A list reads a sign one way in every place, so it is refused.
std::string sign_doubt_refusal(const InputSpec& spec, std::string_view written, std::string_view u,
                               std::string_view v) {
    return who_prefix(spec) + "cannot read the edge " + quoted_for_message(written) + ": it may be the edge " +
           std::string(u) + "-" + std::string(v) + " or an edge from " + std::string(u) + " to -" + std::string(v) +
           "; write " + quoted_for_message(std::string(u) + "-" + std::string(v)) +
           ", or a negative vertex with the minus sign '\u2212', as in " +
           quoted_for_message(std::string(u) + " \u2212" + std::string(v));
}

// Whether the dash between two names read by the dash form has a blank
// before it and the digits of the second name right after it: "1 -2".
bool dash_may_be_sign(std::string_view between, std::string_view second) {
    if (second.empty() || second[0] < '0' || second[0] > '9') return false;
    std::string_view b = between;
    size_t first = 0;
    if (b.empty() || !is_white_space_char(next_utf8_char(b, first))) return false;
    b = trim_white_space(b);
    return (b == "-" || b == "\u2013") && between.ends_with(b);
}

// "edges: '1-2 2-3' reads as one edge between '1-2' and '2-3'; separate
// edges with commas": a piece the blank form read, one of whose names is an
// edge of the dash form, is most likely edges with the comma between them
// left out ("A-B C" too: an edge and a name that belongs to the next one).
std::string missing_comma(const InputSpec& spec, std::string_view piece, std::string_view first,
                          std::string_view second) {
    return who_prefix(spec) + quoted_for_message(piece) + " reads as one edge between " +
           quoted_for_message(first) + " and " + quoted_for_message(second) + "; separate edges with commas";
}

// Edge items from an edge-list text; none for a failure of the pattern
// module itself, which the caller treats as the wrong form.
struct EdgeTextItems {
    std::vector<std::vector<InputValue>> items;
    // Instead of items, for a text of plain bytes: the edges without their
    // weights, and the weight texts by edge (in the edges' order).
    CoercedInput::Edges plain_edges;
    std::vector<std::pair<size_t, std::string_view>> plain_weights;
    bool plain = false;
    // The edges are written with a mark between their names ("1-2"), not a blank.
    bool marked = false;
    std::string refusal;
    bool module_failed = false;
    // The text without its characters that draw nothing, when it had any:
    // the weights above are views into it (on the heap, so that a move of
    // the items keeps them).
    std::unique_ptr<std::string> shown;
    // The text without the punctuation of the whole list, when it had any.
    std::unique_ptr<std::string> unmarked;
    // What the byte reader learnt of its edges' names, each name looked at
    // once: the distinct names in the order met (views into the text read),
    // complete unless some were past the vertex limit; where the first name
    // that breaks the grammar stands (2 * edge + side), if one does; and
    // whether some piece held only white space (an empty entry can stand
    // only there).
    std::vector<std::string_view> plain_names;
    bool plain_names_complete = false;
    std::optional<size_t> plain_bad_name;
    bool plain_empty_piece = false;
};

// The bytes on which the byte reader below reads the patterns exactly as the
// pattern module does: printable ASCII and the ASCII white space \t..\r and
// space, which every reading of \s takes alike (and nothing else there is
// white space). Any other byte sends the text to the pattern module.
bool is_plain_edge_byte(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= '\t' && c <= '\r'); }
bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_quotation_mark(char32_t c);
bool is_bracket_char(char32_t c);

// What the bytes of a text hold, from one pass: the walks that look for
// characters outside ASCII, or for marks a list of plain names lacks, are
// passed over when these say there are none. Blanking bytes out or taking
// some off keeps every answer true of what is left.
struct TextBytes {
    bool ascii = true;     // no byte of a character outside ASCII
    bool plain = true;     // only plain bytes (is_plain_edge_byte)
    bool quote = false;    // an ASCII quotation mark
    bool stop_or_bracket = false;  // a full stop or an ASCII bracket
    size_t separators = 0;  // ASCII separators: about the edges to make room for
};

TextBytes text_bytes(std::string_view text) {
    enum : uint8_t { kOutside = 1, kUnplain = 2, kQuote = 4, kStopOrBracket = 8, kSeparator = 16 };
    static const std::array<uint8_t, 256> kKinds = [] {
        std::array<uint8_t, 256> out{};
        for (size_t b = 0; b < 256; ++b) {
            uint8_t k = 0;
            if (b >= 0x80) k |= kOutside;
            if (!is_plain_edge_byte(static_cast<unsigned char>(b))) k |= kUnplain;
            if (b < 0x80 && is_quotation_mark(static_cast<char32_t>(b))) k |= kQuote;
            if (b == '.' || (b < 0x80 && is_bracket_char(static_cast<char32_t>(b)))) k |= kStopOrBracket;
            if (b < 0x80 && is_edge_separator(static_cast<char32_t>(b))) k |= kSeparator;
            out[b] = k;
        }
        return out;
    }();
    uint8_t kinds = 0;
    size_t separators = 0;
    for (const char c : text) {
        const uint8_t k = kKinds[static_cast<unsigned char>(c)];
        kinds |= k;
        separators += k >> 4;
    }
    return {(kinds & kOutside) == 0, (kinds & kUnplain) == 0, (kinds & kQuote) != 0, (kinds & kStopOrBracket) != 0,
            separators};
}


// A weight as the patterns take it: [-+]?[0-9.]+([eE][-+]?[0-9]+)?
bool is_weight_word(std::string_view w) {
    size_t i = 0;
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
    const size_t body = i;
    while (i < w.size() && ((w[i] >= '0' && w[i] <= '9') || w[i] == '.')) ++i;
    if (i == body) return false;
    if (i == w.size()) return true;
    if (w[i] != 'e' && w[i] != 'E') return false;
    ++i;
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
    const size_t digits = i;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
    return i > digits && i == w.size();
}

// One piece, trimmed and not empty, read as the dash form "u-v w" or "u->v w"
// matches it, else as the blank form "u v w"; false when neither does.
// The patterns are anchored at both ends and every name is a longest run, so
// one left-to-right pass finds what the pattern module finds.
bool read_edge_piece(std::string_view p, EdgeWords& out) {
    const auto space_at = [&](size_t i) { return is_ascii_space(static_cast<unsigned char>(p[i])); };
    const auto skip_space = [&](size_t i) {
        while (i < p.size() && space_at(i)) ++i;
        return i;
    };
    // The weight after a name ending at i: none, or white space and one weight
    // word that ends the piece.
    const auto read_weight = [&](size_t i, std::string_view& weight) {
        if (i == p.size()) return true;
        if (!space_at(i)) return false;
        const size_t start = skip_space(i);
        size_t end = start;
        while (end < p.size() && !space_at(end)) ++end;
        if (skip_space(end) != p.size() || !is_weight_word(p.substr(start, end - start))) return false;
        weight = p.substr(start, end - start);
        return true;
    };
    // Dash form.
    size_t i = 0;
    while (i < p.size() && !space_at(i) && p[i] != '-') ++i;
    if (i > 0) {
        EdgeWords e;
        e.first = p.substr(0, i);
        size_t j = skip_space(i);
        if (j < p.size() && p[j] == '-') {
            j += (j + 1 < p.size() && p[j + 1] == '>') ? 2 : 1;
            j = skip_space(j);
            if (j < p.size() && p[j] != '-' && p[j] != '>') {
                size_t k = j;
                while (k < p.size() && !space_at(k) && p[k] != '-') ++k;
                e.second = p.substr(j, k - j);
                if (read_weight(k, e.weight)) {
                    e.dash = true;
                    e.sign_doubt = dash_may_be_sign(p.substr(i, j - i), e.second);
                    out = e;
                    return true;
                }
            }
        }
    }
    // Blank form: two or three words, the third a weight.
    EdgeWords e;
    size_t k = 0;
    while (k < p.size() && !space_at(k)) ++k;
    if (k == p.size()) return false;
    e.first = p.substr(0, k);
    const size_t j = skip_space(k);
    k = j;
    while (k < p.size() && !space_at(k)) ++k;
    e.second = p.substr(j, k - j);
    if (!read_weight(k, e.weight)) return false;
    out = e;
    return true;
}

// Whether a name of an edge read by the blank form is itself an edge of the
// dash form ("1-2").
bool name_is_dash_edge(std::string_view name) {
    EdgeWords e;
    return read_edge_piece(name, e) && e.dash;
}

// How the form writes an edge, for the edges a refusal advises.
struct EdgeNotation {
    bool undirected = false;  // u-v: an advised edge never uses "->"
    const char* forms = "";   // the hint of an unreadable edge
    const char* list = "";    // a whole list in brackets, for a refusal of brackets
    const char* one_way = ""; // every edge written one way
};

// The notation of the input's own meaning when it says how an edge is
// written (a directed graph as u->v, an undirected one as u-v; a weight
// only where the meaning speaks of one), else every form. A request that
// makes its graph directed has the edges a refusal rewrites written u->v,
// whatever the meaning says: there "A-B" is the one edge from A to B, so a
// two-way edge is "A->B, B->A". (The general hint, "'A-B' or 'A B'", stays
// the form's: either reads as the edge from A to B.)
EdgeNotation edge_notation(const InputSpec& spec, bool directed) {
    const std::string_view meaning = spec.meaning;
    if (meaning.empty() || meaning.find("weight") != std::string_view::npos)
        return {false, "'A-B 4' or 'A B 4'", "'[A-B 4, B-C 2]'", "all as 'A-B 4' or all as 'A B 4'"};
    if (meaning.find("->") != std::string_view::npos)
        return {false, "'A->B' or 'A B'", "'[A->B, B->C]'", "all as 'A->B' or all as 'A B'"};
    return {!directed, "'A-B' or 'A B'", "'[A-B, B-C]'", "all as 'A-B' or all as 'A B'"};
}

constexpr std::string_view kEnDash = "\u2013";

// Where a reversed or two-way arrow begins ("<-", "<->", also with an en
// dash), or npos.
size_t reversed_arrow_at(std::string_view piece) {
    for (size_t at = piece.find('<'); at != std::string_view::npos; at = piece.find('<', at + 1)) {
        const std::string_view rest = piece.substr(at + 1);
        if (rest.starts_with('-') || rest.starts_with(kEnDash)) return at;
    }
    return std::string_view::npos;
}

// A name read from "A<-B" or "A< B": refused with the arrows.
bool ends_in_angle(std::string_view name) { return name.ends_with('<'); }

// A name the hint can show as written: no white space, dash or angle.
bool is_simple_name(std::string_view name) {
    if (name.empty() || name.find_first_of("-<>") != std::string_view::npos ||
        name.find(kEnDash) != std::string_view::npos)
        return false;
    for (size_t i = 0; i < name.size();)
        if (is_white_space_char(next_utf8_char(name, i))) return false;
    return true;
}

// The edge of "A<-B" or "A<->B" (blanks around the arrow and a weight after
// it allowed) in the notation of the input's form: "B->A", "A->B, B->A";
// for a graph whose edges are written u-v, "B-A" and "A-B". Empty when the
// piece is not that simple.
std::string arrow_rewritten(const EdgeNotation& notation, std::string_view piece) {
    const size_t at = reversed_arrow_at(piece);
    if (at == std::string_view::npos) return {};
    const std::string_view left = trim_white_space(piece.substr(0, at));
    std::string_view rest = piece.substr(at + 1);
    rest.remove_prefix(rest.starts_with('-') ? 1 : kEnDash.size());
    const bool two_way = rest.starts_with('>');
    if (two_way) rest.remove_prefix(1);
    rest = trim_white_space(rest);
    // The second name, then the weight if any.
    size_t end = 0;
    while (end < rest.size()) {
        size_t next = end;
        if (is_white_space_char(next_utf8_char(rest, next))) break;
        end = next;
    }
    const std::string_view right = rest.substr(0, end);
    const std::string_view weight = trim_white_space(rest.substr(end));
    if (!is_simple_name(left) || !is_simple_name(right)) return {};
    if (!weight.empty() && !is_weight_word(weight.starts_with("\u2212") ? weight.substr(3) : weight)) return {};
    const bool undirected = notation.undirected;
    const std::string tail = weight.empty() ? std::string() : " " + std::string(weight);
    const auto edge = [&](std::string_view u, std::string_view v) {
        return std::string(u) + (undirected ? "-" : "->") + std::string(v) + tail;
    };
    if (!two_way) return edge(right, left);
    return undirected ? edge(left, right) : edge(left, right) + ", " + edge(right, left);
}

// "edges: cannot read the edge 'A<-B'; write 'B->A'": a reversed or two-way
// arrow would read as a name ending in "<", so it is refused with the edge
// written as the form writes it (or the form's general hint).
std::string reversed_arrow(const InputSpec& spec, const EdgeNotation& notation, std::string_view piece,
                           std::string_view typed) {
    const std::string rewritten = arrow_rewritten(notation, piece);
    return who_prefix(spec) + "cannot read the edge " + quoted_for_message(typed) + "; write " +
           (rewritten.empty() ? std::string(notation.forms) : quoted_for_message(rewritten));
}

// A mark beyond ASCII that draws a line with no way: a dash of any script
// ("—", "−", "‐", "－", "﹣"), the hyphen bullet, the tilde operator, the
// line pieces of box drawing, and the full-width colon, equals sign and
// tilde.
bool is_wayless_mark(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DASH) || c == 0x2043 || c == 0x223C || c == 0x23AF ||
           c == 0x2500 || c == 0x2501 || c == 0xFF1A || c == 0xFF1D || c == 0xFF5E;
}

// The marks that may stand between two names where the form writes "-" or
// "->": dashes and hyphens of every script ("—", "−", "‐"), arrows ("→",
// "⇒", "⟶", "➔", "←", "↔"), and "=", "~", ":", ">" and "<" as in "A=>B",
// "A~B" or "A:B".
bool is_edge_mark(char32_t c) {
    if (c == '-' || c == '>' || c == '<' || c == '=' || c == '~' || c == ':') return true;
    if (c < 0x80) return false;
    return is_wayless_mark(c) || c == 0xFF1C || c == 0xFF1E || (c >= 0x2190 && c <= 0x21FF) ||
           (c >= 0x27F0 && c <= 0x27FF) || (c >= 0x2794 && c <= 0x27BF) || (c >= 0x2900 && c <= 0x297F) ||
           (c >= 0x2B00 && c <= 0x2B11) || (c >= 0x2B30 && c <= 0x2B4F) || (c >= 0x2B5A && c <= 0x2BB9) || (c >= 0xFFE9 && c <= 0xFFEC) ||
           (c >= 0x1F800 && c <= 0x1F8FF);
}

// The way a run of marks between two names points, when it plainly does:
// "=>", "—" or "~" from the first name to the second, "←" or "<=" back,
// "↔" or "<=>" both ways. Unknown for an arrow that points elsewhere ("↑")
// or some way not named here.
enum class MarkWay { Forward, Back, Both, Unknown };

MarkWay mark_way(std::string_view run) {
    static constexpr char32_t kLeft[] = {'<',    0x2190, 0x219E, 0x21A2, 0x21A4, 0x21BC, 0x21BD, 0x21D0,
                                         0x21DA, 0x21E0, 0x21E6, 0x27F5, 0x27F8, 0x27FB, 0x27FD, 0x2B05,
                                         0x2B30, 0x2B31, 0x2B32, 0x2B38, 0x2B3F, 0x2B40, 0x2B41, 0xFF1C, 0xFFE9};
    static constexpr char32_t kRight[] = {'>',    0x2192, 0x21A0, 0x21A3, 0x21A6, 0x21C0, 0x21C1, 0x21D2,
                                          0x21DB, 0x21E2, 0x21E8, 0x27F6, 0x27F9, 0x27FC, 0x27FE, 0x2B62,
                                          0x27A1, 0x2794, 0x2799, 0x279B, 0x279C, 0x279D, 0x279E, 0x279F,
                                          0x27A0, 0x27A2, 0x27A4, 0x27A5, 0x27A6, 0x27AA, 0x27AB, 0x27AD,
                                          0x27AE, 0x27B2, 0x27BA, 0x27BC, 0x27BE, 0x2B0E, 0xFF1E, 0xFFEB};
    static constexpr char32_t kBoth[] = {0x2194, 0x21AD, 0x21C4, 0x21C6, 0x21CB, 0x21CC, 0x21D4, 0x21FF,
                                         0x27F7, 0x27FA, 0x2B04, 0x2B0C, 0x2B64};
    const auto among = [](char32_t c, auto& set) { return std::find(std::begin(set), std::end(set), c) != std::end(set); };
    bool left = false, right = false, both = false;
    for (size_t i = 0; i < run.size();) {
        const char32_t c = next_utf8_char(run, i);
        if (among(c, kLeft)) left = true;
        else if (among(c, kRight)) right = true;
        else if (among(c, kBoth)) both = true;
        else if (c > 0x7F && !is_wayless_mark(c))
            return MarkWay::Unknown;  // an arrow of another way, or one not listed
    }
    if (both || (left && right)) return MarkWay::Both;
    return left ? MarkWay::Back : MarkWay::Forward;
}

// A name that is two names joined by one run of marks: "A=>B" gives A, "=>", B.
struct MarkedEdge {
    std::string_view u, run, v;
};

std::optional<MarkedEdge> marked_edge(std::string_view name) {
    size_t run_start = name.size(), run_end = name.size();
    for (size_t i = 0; i < name.size();) {
        const size_t at = i;
        const bool mark = is_edge_mark(next_utf8_char(name, i));
        if (mark && run_start == name.size()) run_start = at;
        if (!mark && run_start != name.size()) {
            run_end = at;
            break;
        }
    }
    if (run_start == 0 || run_end == name.size()) return std::nullopt;
    const std::string_view rest = name.substr(run_end);
    for (size_t i = 0; i < rest.size();)
        if (is_edge_mark(next_utf8_char(rest, i))) return std::nullopt;
    return MarkedEdge{name.substr(0, run_start), name.substr(run_start, run_end - run_start), rest};
}

// Whether a name holds a mark the form does not take inside a name: any run
// of marks but a lone "-" or "–" ("A-1", "-C" and "A-B-C" are names), or
// nothing but marks. A name that is a dash edge ("A->B") is not meant here.
bool is_signed_number_name(std::string_view name);

bool holds_foreign_mark(std::string_view name) {
    // "\u22122": a negative number's sign is no mark between two names.
    if (is_signed_number_name(name)) return false;
    bool other = false;
    size_t i = 0;
    while (i < name.size()) {
        const size_t start = i;
        size_t end = i;
        while (end < name.size()) {
            size_t next = end;
            if (!is_edge_mark(next_utf8_char(name, next))) break;
            end = next;
        }
        if (end > start) {
            const std::string_view run = name.substr(start, end - start);
            if (run != "-" && run != kEnDash) return true;
            i = end;
        } else {
            next_utf8_char(name, i);
            other = true;
        }
    }
    return !other;
}

// The two edges of a piece "A=>B C=>D" in the notation of the input's form
// ("A->B, C->D"; "A-B, C-D" for a graph whose edges are written u-v). Empty
// when a name is not two names and a run of marks that plainly points one way.
std::string run_together_rewritten(const EdgeNotation& notation, std::string_view first, std::string_view second) {
    const bool undirected = notation.undirected;
    std::string out;
    for (const std::string_view name : {first, second}) {
        const std::optional<MarkedEdge> e = marked_edge(name);
        if (!e) return {};
        const MarkWay way = mark_way(e->run);
        if (way == MarkWay::Unknown) return {};
        const auto edge = [&](std::string_view u, std::string_view v) {
            return std::string(u) + (undirected ? "-" : "->") + std::string(v);
        };
        if (!out.empty()) out += ", ";
        if (way == MarkWay::Back) out += edge(e->v, e->u);
        else if (way == MarkWay::Both && !undirected) out += edge(e->u, e->v) + ", " + edge(e->v, e->u);
        else out += edge(e->u, e->v);
    }
    return out;
}

// The first piece read by the blank form whose names are edges run together
// without a comma. Two kinds are refused, in any list:
// - a name that holds a mark the form refuses alone, "A=>B B=>A", "A—B C—D",
//   "A→ B": "edges: cannot read the edge 'A=>B B=>A'; write 'A->B, B->A'",
//   with the edges as the form writes them, or the form's general hint;
// - a name that is an edge of the dash form, "1-2 2-3" or "A-B C": "edges:
//   '1-2 2-3' reads as one edge between '1-2' and '2-3'; separate edges with
//   commas".
// The refusal waits until every piece has been read, so an unreadable piece
// further on is named first, as it always was.
struct RunTogether {
    std::optional<std::string> first;

    void note(const InputSpec& spec, const EdgeNotation& notation, std::string_view piece, std::string_view u,
              std::string_view v, std::string_view weight, bool u_is_edge, bool v_is_edge) {
        if (first) return;
        if ((!u_is_edge && holds_foreign_mark(u)) || (!v_is_edge && holds_foreign_mark(v))) {
            const std::string rewritten = weight.empty() ? run_together_rewritten(notation, u, v) : std::string();
            first = who_prefix(spec) + "cannot read the edge " + quoted_for_message(piece) + "; write " +
                    (rewritten.empty() ? std::string(notation.forms) : quoted_for_message(rewritten));
        } else if (u_is_edge || v_is_edge) {
            first = missing_comma(spec, piece, u, v);
        }
    }
    std::optional<std::string> refusal() const { return first; }
    bool settled() const { return first.has_value(); }  // later pieces change nothing
};

std::optional<char32_t> loose_bracket_of_name(std::string_view name);

bool is_signed_number_name(std::string_view name);
// The words after a list without the bracket that closes the list:
// "and more]" -> "and more".
std::string without_list_close(std::string words);

// How a name is written, as a student sees it at a glance: a number ("12",
// "\u22121", "2.5"), a word of two letters or more and nothing else ("et",
// "more", "Cairo", "\u6771\u4eac"), letters ending in a full stop ("z.",
// "St."), or a label (a letter, or letters with digits, marks, inner stops
// or a pair of brackets: "A", "x4", "A'", "v(1)", "b.c").
enum class NameShape : uint8_t { Number, Word, Stopped, Label };

// What a name holds: letters, and characters that are neither letters nor
// a full stop.
struct NameLetters {
    size_t letters = 0, digits = 0, others = 0;
    bool stop = false;
};

NameLetters name_letters(std::string_view name) {
    NameLetters out;
    for (size_t i = 0; i < name.size();) {
        const char32_t c = next_utf8_char(name, i);
        if (c == '.') out.stop = true;
        else if (c < 0x80 ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') : is_alphabetic_char(c)) ++out.letters;
        else if (c < 0x80 ? (c >= '0' && c <= '9')
                           : c <= 0x10FFFF && (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0)
            ++out.digits;
        else ++out.others;
    }
    return out;
}

NameShape name_shape(std::string_view name) {
    name = trim_white_space(name);
    const NameLetters n = name_letters(name);
    if (n.letters == 0 && n.digits > 0 && (n.others == 0 && !n.stop ? true : is_signed_number_name(name) || exact_number(name)))
        return NameShape::Number;
    if (n.letters == 0 && exact_number(name)) return NameShape::Number;
    if (n.letters > 0 && n.digits == 0 && n.others == 0 && name.size() > 1 && name.ends_with('.')) return NameShape::Stopped;
    return n.letters >= 2 && n.digits == 0 && n.others == 0 && !n.stop ? NameShape::Word : NameShape::Label;
}

// Words after the last edge: "1 2, 2 3, 3 1, et cetera", "A-B, B-C, no
// more", "1-2, 2-3, \u0438 \u0442.\u0434.", "A-B, B-C, et-cetera", "A-B,
// B-C, z. B.". Each edge is written one way: with a mark between its names
// or a blank, and each name a number, a word, letters ending in a stop or a
// label. The entries at the end of the list, a few and fewer than the edges
// before them, each written unlike every edge before them, are no edges but
// words about the list, refused naming them, when
//   - written with a blank where those edges write a mark, or the other way
//     round, they add letters ending in a stop that those edges do not
//     write ("z. B."); or
//   - they name no vertex of those edges, and either those edges name no
//     word and every name of theirs is letters and stops, all words or with
//     a stop ("1 2, 2 3, et cetera", "A B, B C, no more", "A-B, B-C, et
//     al."), or they are written with the other form and name a word
//     ("1-2, 2-3, I think"), or every name of theirs is letters, one a
//     word of three letters or more, where those edges name nothing longer
//     than two letters ("A-B, B-AB, AB-A, many thanks");
//   - or, written with a blank as those edges are, their names carry a
//     stop after a letter that no name of those edges carries ("A B, B C,
//     z. B.", "A B, B C, \u0438 \u0442.\u0434.").
// "A-B, B C", "1-2, 2-3, 4 5", "1-2, X-Y", "A-B, C-Ab" and "Alice-Bob,
// Bob-C, C-D" are edges. Only the edges before them count toward the vertex limit.
// Where words stand in an edge list: alone, before its first edge, between
// two edges or after its last.
enum class WordsPlace : uint8_t { Alone, Before, Between, After };

std::string words_refusal(const InputSpec& spec, const EdgeNotation& notation, std::string_view words,
                          WordsPlace place) {
    // The words without the bracket that closes the list, "and more]".
    std::string out = who_prefix(spec) +
                      quoted_for_message(place == WordsPlace::After || place == WordsPlace::Alone
                                             ? without_list_close(std::string(words))
                                             : std::string(words)) +
                      " is not an edge: an edge list holds only edges";
    switch (place) {
    case WordsPlace::Alone: return out + "; write every edge of the graph as " + notation.forms;
    case WordsPlace::Before:
        return out + ", and these words stand before the first one; write every edge of the graph as " +
               notation.forms + ", and nothing before them";
    case WordsPlace::Between:
        return out + ", and these words stand between two of them; write every edge of the graph as " +
               notation.forms + ", and nothing between them";
    case WordsPlace::After: break;
    }
    return out + ", and these words stand after the last one; write every edge of the graph as " + notation.forms +
           ", and nothing after them";
}

std::string words_after_refusal(const InputSpec& spec, const EdgeNotation& notation, std::string words) {
    return words_refusal(spec, notation, words, WordsPlace::After);
}

// What the phrase table (solver/list_phrases.h) says of one name, worked
// out once for each distinct name of a list.
using NamePhrase = ListNameFacts;

// Whether an edge of two names is words of the phrase table: a joiner no
// vertex is named beside a blank ("and OK"; a mark writes it as a name,
// "to->and"), or two words that are a phrase ("that is", "z. B.", "and
// ETC.", "et-cetera"), as typed (with the stops the list reads as its
// punctuation) or as its names (without a weight after them).
bool edge_is_phrase(std::string_view written, std::string_view u, std::string_view v, bool marked,
                    const NamePhrase& a, const NamePhrase& b) {
    if (!marked && (a.never_a_name || b.never_a_name)) return true;
    if (!a.phrase_word || !b.phrase_word) return false;
    std::string names(u);
    names += ' ';
    names += v;
    return list_phrase_kind(written).has_value() || list_phrase_kind(names).has_value();
}

// An edge list writes every edge one way: all with a mark between the names
// ("1-2", "1->2", "A - B"), or all with a blank ("1 2"). An entry written
// otherwise is no edge the list writes: "1-2, 2-3, for example, 3-4",
// "edges are\n1-2\n2-3", ["1-2", "2-3", "et cetera"]. The entries of the
// fewer writing are refused, the first named; where both are as many, those
// with a blank, since a mark says plainly that it joins two names.
class EdgeWritings {
public:
    void note(bool marked, std::string_view written) {
        size_t& count = marked ? marked_ : blank_;
        if (count++ == 0) (marked ? first_marked_ : first_blank_) = written;
    }
    std::optional<std::string> refusal(const InputSpec& spec, const EdgeNotation& notation) const {
        if (marked_ == 0 || blank_ == 0) return std::nullopt;
        const bool odd_blank = blank_ <= marked_;
        const std::string_view odd = odd_blank ? first_blank_ : first_marked_;
        const std::string_view other = odd_blank ? first_marked_ : first_blank_;
        return who_prefix(spec) + quoted_for_message(odd) +
               (odd_blank ? " is written with a blank between two words, where " : " is written with a mark between two names, where ") +
               quoted_for_message(other) + (odd_blank ? " has a mark between its names" : " has a blank between its names") +
               "; an edge list writes every edge one way: write them " + notation.one_way;
    }

private:
    size_t marked_ = 0, blank_ = 0;
    std::string_view first_marked_, first_blank_;
};

// The names of a list with a phrase saying the list goes on glued to them
// ("1-2, 2-3, 3-1\u7b49", "3-4\u7b49, 4-5"), each noted once. One is
// refused unless another name of the list ends in the same phrase, which
// the list then writes as part of its names ("\u4e00\u7b49-\u4e8c\u7b49"
// glues nothing: one script throughout).
class GluedNames {
public:
    void note(std::string_view name, size_t at) {
        std::string key = list_phrase_key(name.substr(at));
        ++endings_[key];
        names_.push_back({name, at, std::move(key)});
    }
    std::optional<std::string> refusal(const InputSpec& spec, const EdgeNotation& notation) const {
        for (const auto& [name, at, key] : names_) {
            if (endings_.at(key) > 1) continue;
            return who_prefix(spec) + "cannot read the name " + quoted_for_message(name) + ": " +
                   quoted_for_message(name.substr(at)) + " says the list goes on; write every edge of the graph as " +
                   notation.forms + ", and nothing else";
        }
        return std::nullopt;
    }

private:
    struct Noted {
        std::string_view name;
        size_t at;        // where the phrase starts in it
        std::string key;  // the phrase as list_phrase_key writes it
    };
    std::vector<Noted> names_;
    std::unordered_map<std::string, size_t> endings_;  // the names that end in each phrase
};

class TrailingEntries {
public:
    // The most entries after a list that may be words about it.
    static constexpr size_t kMostWords = 64;

    // The writing of an edge, one of 32.
    static uint8_t writing(std::string_view u, std::string_view v, bool marked) {
        return writing(name_shape(u), name_shape(v), marked);
    }
    static uint8_t writing(NameShape u, NameShape v, bool marked) {
        return static_cast<uint8_t>((marked ? 16 : 0) + 4 * static_cast<int>(u) + static_cast<int>(v));
    }
    void note(uint8_t w, std::string_view piece) {
        if (!first_stop_ && piece.find('.') != std::string_view::npos) first_stop_ = writings_.size();
        writings_.push_back(w);
        pieces_.push_back(piece);
        met_ |= 1u << w;
    }
    // Whether an edge of this writing was met before.
    bool met(uint8_t w) const { return (met_ >> w) & 1u; }
    size_t size() const { return writings_.size(); }

    // Where the words after the list start, or none. `name_at(k, side)` is
    // a name of edge k, as the graph will know it.
    template <class NameAt>
    std::optional<size_t> words_from(const NameAt& name_at) const {
        const size_t n = writings_.size();
        if (n < 2) return std::nullopt;
        const std::optional<size_t> stopped = stopped_from(name_at);
        // The writings of the edges from k on.
        const size_t lowest = n > kMostWords ? n - kMostWords : 1;
        std::vector<uint32_t> after(n - lowest + 1, 0);
        for (size_t k = n; k-- > lowest;) after[k - lowest] = after[k - lowest + 1] | (1u << writings_[k]);
        uint32_t before = 0;
        for (size_t k = 0; k + 1 < lowest; ++k) before |= 1u << writings_[k];
        // Each start, with the writings of the edges before it.
        std::vector<std::pair<size_t, uint32_t>> starts;
        for (size_t k = lowest; k < n; ++k) {
            before |= 1u << writings_[k - 1];
            if ((before & after[k - lowest]) == 0 && n - k <= k) starts.emplace_back(k, before);
        }
        if (starts.empty()) return stopped;
        // The first edge that names each vertex.
        std::unordered_map<std::string_view, size_t> first;
        for (size_t k = 0; k < n; ++k) {
            first.emplace(name_at(k, 0), k);
            first.emplace(name_at(k, 1), k);
        }
        const auto shape_bit = [](NameShape s) { return 1u << static_cast<int>(s); };
        // The most letters a name of the edges before k holds, for each k
        // that starts: a list of names of one or two letters ("A-B, B-AB")
        // followed by words of three letters or more ("many thanks").
        std::vector<size_t> longest_before(starts.size(), 0);
        {
            size_t longest = 0, j = 0;
            for (size_t s = 0; s < starts.size(); ++s) {
                for (; j < starts[s].first; ++j)
                    for (const int side : {0, 1}) longest = std::max(longest, name_letters(name_at(j, side)).letters);
                longest_before[s] = longest;
            }
        }
        for (size_t s = 0; s < starts.size(); ++s) {
            const auto& [k, writings_before] = starts[s];
            // The shapes of the names before k, and the forms of their edges.
            uint32_t shapes = 0;
            for (size_t w = 0; w < 32; ++w)
                if (((writings_before >> w) & 1u) != 0) shapes |= (1u << ((w / 4) % 4)) | (1u << (w % 4));
            const bool marked_before = (writings_before & 0xFFFF0000u) != 0;
            const bool blank_before = (writings_before & 0xFFFFu) != 0;
            bool names_a_vertex = false, stop_in_other_form = false, letters_only = true, all_words = true,
                 with_stop = false, all_other_form = true, any_word = false;
            size_t longest_after = 0;
            for (size_t j = k; j < n; ++j) {
                const bool other_form = writings_[j] >= 16 ? !marked_before : !blank_before;
                all_other_form = all_other_form && other_form;
                for (const int side : {0, 1}) {
                    const std::string_view name = name_at(j, side);
                    names_a_vertex = names_a_vertex || first.at(name) < k;
                    const NameShape shape = name_shape(name);
                    const NameLetters l = name_letters(name);
                    if (shape == NameShape::Stopped && other_form && (shapes & shape_bit(shape)) == 0)
                        stop_in_other_form = true;
                    letters_only = letters_only && l.letters > 0 && l.digits == 0 && l.others == 0;
                    all_words = all_words && shape == NameShape::Word;
                    any_word = any_word || shape == NameShape::Word;
                    with_stop = with_stop || l.stop;
                    longest_after = std::max(longest_after, l.letters);
                }
            }
            if (stopped && *stopped <= k) return stopped;
            if (stop_in_other_form) return k;
            if (!names_a_vertex && (((shapes & shape_bit(NameShape::Word)) == 0 && letters_only && (all_words || with_stop)) ||
                                    (all_other_form && any_word) ||
                                    (longest_before[s] <= 2 && letters_only && longest_after >= 3)))
                return k;
        }
        return stopped;
    }

    template <class Written>
    std::string refusal(const InputSpec& spec, const EdgeNotation& notation, size_t k, const Written& written) const {
        std::string words;
        for (size_t j = k; j < pieces_.size(); ++j) words += (words.empty() ? "" : ", ") + std::string(written(pieces_[j]));
        return words_after_refusal(spec, notation, std::move(words));
    }

private:
    // Where the entries at the end start that are written with a blank and
    // whose names carry a stop after a letter that no edge before them
    // carries, or none: "A B, B C, C D, z. B.", "A B, B C, C D, \u0438
    // \u0442.\u0434." are written as the edges are, but a list names its
    // vertices with stops throughout or never. A name with a stop after a
    // dash is a name ("a_1-a_2, a_2-b.c"). Only the entries noted after the first piece holding a stop
    // are looked at, so a list with none costs nothing.
    template <class NameAt>
    std::optional<size_t> stopped_from(const NameAt& name_at) const {
        const size_t n = writings_.size();
        if (!first_stop_) return std::nullopt;
        const auto stopped = [&](size_t k) {
            if (writings_[k] >= 16) return false;
            for (const int side : {0, 1}) {
                const NameLetters l = name_letters(name_at(k, side));
                if (l.stop && l.letters > 0) return true;
            }
            return false;
        };
        size_t k = n;
        while (k > *first_stop_ && n - k < kMostWords && stopped(k - 1)) --k;
        if (k == n || n - k > k) return std::nullopt;
        for (size_t j = *first_stop_; j < k; ++j)
            if (stopped(j)) return std::nullopt;
        return k;
    }

    std::vector<uint8_t> writings_;
    std::vector<std::string_view> pieces_;
    uint32_t met_ = 0;
    std::optional<size_t> first_stop_;  // the first piece holding a '.'
};

// A list that names more vertices than a graph has, unless the names past
// the limit are words after the list: the edge that passed the limit
// starts them only when it is written unlike every edge before it, and
// every edge after it is too; else the list is refused at once, before the
// rest is read.
struct VertexLimit {
    std::optional<size_t> passed_at;  // the edge that passed the limit
    uint32_t before = 0;              // the writings of the edges before it

    // False when the list is refused for its vertices now.
    bool still_open(const TrailingEntries& trailing, uint8_t w, bool within) {
        if (!passed_at) {
            if (within) return true;
            if (trailing.met(w)) return false;
            passed_at = trailing.size();
            for (uint8_t x = 0; x < 32; ++x)
                if (trailing.met(x)) before |= 1u << x;
            return true;
        }
        return ((before >> w) & 1u) == 0;
    }
    // After the list is read: whether the words after it start at or
    // before the edge that passed the limit.
    bool refused(std::optional<size_t> words) const { return passed_at && (!words || *words > *passed_at); }
};

// Where a piece of the text read stands in the text as typed. The list's
// own punctuation (quotes around every edge or the list, a final '?' or '!')
// is blanked out in place, so the text read keeps the offsets of the text as
// typed, and so does its copy with stops blanked, from `shift` bytes on: a
// piece quoted in a message widens over the blanked marks beside it ("C"
// -> "\u201cC\u201d?"), as it was typed.
struct TypedText {
    std::string_view typed;    // the text as typed, trimmed; empty: no marks taken off
    std::string_view unmarked; // it with its list marks blanked, offsets kept
    std::string_view copy;     // a copy of unmarked[shift, ...) with stops blanked, or empty
    size_t shift = 0;

    std::string_view of(std::string_view v) const {
        if (typed.empty() || v.empty()) return v;
        size_t a = 0;
        if (v.data() >= unmarked.data() && v.data() + v.size() <= unmarked.data() + unmarked.size())
            a = static_cast<size_t>(v.data() - unmarked.data());
        else if (!copy.empty() && v.data() >= copy.data() && v.data() + v.size() <= copy.data() + copy.size())
            a = static_cast<size_t>(v.data() - copy.data()) + shift;
        else
            return v;
        size_t b = a + v.size();
        const auto blanked = [&](size_t i) { return unmarked[i] == ' ' && typed[i] != ' '; };
        while (a > 0 && blanked(a - 1)) --a;
        while (b < unmarked.size() && blanked(b)) ++b;
        // The final mark taken off the end of the list.
        if (b == unmarked.size()) b = typed.size();
        return typed.substr(a, b - a);
    }
};

// What the byte reader keeps of one distinct name, worked out once: the
// names of a long list repeat, and each of these is a pure function of the
// name's text.
struct PlainName {
    NameShape shape = NameShape::Label;
    bool loose_bracket = false;  // loose_bracket_of_name finds one
    bool breaks_grammar = false;  // names_refusal refuses it
    NamePhrase phrase;
    uint32_t id = 0;  // its place among the names met
};

// Whether only blanks and separators stand in t from `at` on.
bool only_separators_from(std::string_view t, size_t at) {
    for (size_t i = at; i < t.size(); ++i)
        if (!is_ascii_space(static_cast<unsigned char>(t[i])) && !is_edge_separator(static_cast<unsigned char>(t[i])))
            return false;
    return true;
}

bool breaks_name_grammar(std::string_view name);

// Whether a byte separates edges, for the walks over a plain text: the line
// breaks of other systems are not plain bytes.
bool is_separator_byte(char c) { return c == ',' || c == ';' || c == '\n' || c == '\r'; }

// Reads the edges of a text of plain bytes into out, split at the edge
// separators with the pieces that hold only white space left out. False
// when some byte is not plain, some piece is no edge or there are more than
// `most` pieces, which the count and the pattern module then find (and word).
// `typed`: the bytes of the text as typed, which `text` is or holds with
// some bytes blanked out or taken off.
template <class Written>
bool read_plain_edge_text(const InputSpec& spec, const EdgeNotation& notation, std::string_view text, size_t most,
                          const Written& written, const TextBytes& typed, EdgeTextItems& out) {
    if (!typed.plain)
        for (const char c : text)
            if (!is_plain_edge_byte(static_cast<unsigned char>(c))) return false;
    out.plain_edges.reserve(std::min(typed.separators + 1, most));
    RunTogether run_together;
    TrailingEntries trailing;
    VertexLimit limit;
    EdgeWritings writings;
    GluedNames glued;
    // Whether the edge of two names, by their places, is a phrase: asked
    // once for each pair of names that are both words of a phrase.
    std::unordered_map<uint64_t, bool> phrase_pairs;
    // The names met, each keyed once: its place among the vertices (the
    // first kMaxGraphVertices distinct names, as VertexNames counts them; a
    // plain name has no white space to trim) and what is known of it.
    std::unordered_map<std::string_view, PlainName> names;
    names.reserve(kMaxGraphVertices);
    bool every_name_kept = true;  // no name past the limit went unkept
    // A name of the edge about to be kept, looked up or worked out; `known`
    // says whether it is among the vertices.
    const auto name_of = [&](std::string_view name, bool& known) {
        if (const auto found = names.find(name); found != names.end()) {
            known = true;
            return found->second;
        }
        PlainName info;
        info.shape = name_shape(name);
        info.loose_bracket = loose_bracket_of_name(name).has_value();
        info.breaks_grammar = breaks_name_grammar(name);
        info.phrase = list_name_facts(name);
        info.id = static_cast<uint32_t>(names.size());
        known = names.size() < kMaxGraphVertices;
        if (known) {
            if (info.phrase.glued) glued.note(name, *info.phrase.glued);
            names.emplace(name, info);
            out.plain_names.push_back(name);
        } else {
            every_name_kept = false;
        }
        return info;
    };
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !is_separator_byte(text[end])) ++end;
        std::string_view piece = text.substr(start, end - start);
        size_t a = 0, b = piece.size();
        while (a < b && is_ascii_space(static_cast<unsigned char>(piece[a]))) ++a;
        while (b > a && is_ascii_space(static_cast<unsigned char>(piece[b - 1]))) --b;
        piece = piece.substr(a, b - a);
        if (piece.empty()) {
            out.plain_empty_piece = true;
        } else {
            EdgeWords e;
            // A reversed arrow is refused, and worded, by the pattern module's reading.
            if (out.plain_edges.size() == most || reversed_arrow_at(piece) != std::string_view::npos ||
                !read_edge_piece(piece, e) || ends_in_angle(e.first) || ends_in_angle(e.second) ||
                (e.dash && (e.second.starts_with('<') || e.first.ends_with('|'))))
                return false;
            bool first_known = false, second_known = false;
            const PlainName first = name_of(e.first, first_known);
            const PlainName second = name_of(e.second, second_known);
            if (first.loose_bracket || second.loose_bracket) return false;
            if (first.phrase.never_a_name || second.phrase.never_a_name ||
                (first.phrase.phrase_word && second.phrase.phrase_word)) {
                // A piece as typed differs from the one read only where list
                // marks or stops were taken off; only the others share an answer.
                const std::string_view typed_piece = written(piece);
                bool phrase = false;
                if (first_known && second_known && typed_piece == piece) {
                    const auto [at, fresh] =
                        phrase_pairs.emplace(uint64_t{first.id} << 32 | uint64_t{second.id} << 1 | (e.dash ? 1 : 0), false);
                    if (fresh) at->second = edge_is_phrase(piece, e.first, e.second, e.dash, first.phrase, second.phrase);
                    phrase = at->second;
                } else {
                    phrase = edge_is_phrase(typed_piece, e.first, e.second, e.dash, first.phrase, second.phrase);
                }
                if (phrase) {
                    const bool before = out.plain_edges.empty(), after = only_separators_from(text, end);
                    out.refusal = words_refusal(spec, notation, written(piece),
                                                before ? (after ? WordsPlace::Alone : WordsPlace::Before)
                                                       : (after ? WordsPlace::After : WordsPlace::Between));
                    return true;
                }
            }
            const uint8_t w = TrailingEntries::writing(first.shape, second.shape, e.dash);
            if (!limit.still_open(trailing, w, first_known && second_known)) {
                // A list of more pieces than edges gets the edge count, as
                // in the pattern module's reading.
                if (edge_piece_count(text) > most) return false;
                out.refusal = too_many_vertices(spec);
                return true;
            }
            if (!e.dash && !run_together.settled())
                run_together.note(spec, notation, written(piece), e.first, e.second, e.weight, name_is_dash_edge(e.first),
                                  name_is_dash_edge(e.second));
            if (e.sign_doubt) {
                out.refusal = sign_doubt_refusal(spec, written(piece), e.first, e.second);
                return true;
            }
            trailing.note(w, piece);
            writings.note(e.dash, written(piece));
            out.marked = e.dash;
            if (!out.plain_bad_name && (first.breaks_grammar || second.breaks_grammar))
                out.plain_bad_name = 2 * out.plain_edges.size() + (first.breaks_grammar ? 0 : 1);
            if (!e.weight.empty()) out.plain_weights.emplace_back(out.plain_edges.size(), e.weight);
            out.plain_edges.push_back({std::string(e.first), std::string(e.second), std::nullopt});
        }
        start = end + 1;
    }
    if (!every_name_kept) out.plain_names.clear();
    out.plain_names_complete = every_name_kept;
    const std::optional<size_t> words = trailing.words_from([&](size_t k, int side) {
        return std::string_view(side == 0 ? out.plain_edges[k].first : out.plain_edges[k].second);
    });
    if (limit.refused(words)) {
        if (edge_piece_count(text) > most) return false;
        out.refusal = too_many_vertices(spec);
    } else if (std::optional<std::string> refusal = glued.refusal(spec, notation)) {
        out.refusal = std::move(*refusal);
    } else if (std::optional<std::string> refusal = run_together.refusal()) {
        out.refusal = std::move(*refusal);
    } else if (words) {
        out.refusal = trailing.refusal(spec, notation, *words, written);
    } else if (std::optional<std::string> refusal = writings.refusal(spec, notation)) {
        out.refusal = std::move(*refusal);
    }
    return true;
}

bool is_word_boundary_char(char32_t c);

}  // namespace

std::string without_loose_silent_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto names_char = [](char32_t c) { return !is_word_boundary_char(c); };
    char32_t before = 0;  // the last character that is not silent, 0 at the start
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = next_utf8_char(text, i);
        if (!is_silent_char(c)) {
            out.append(text.substr(start, i - start));
            before = c;
            continue;
        }
        // The run of silent characters, and what follows it.
        size_t end = i;
        char32_t after = 0;
        while (end < text.size()) {
            size_t next = end;
            after = next_utf8_char(text, next);
            if (!is_silent_char(after)) break;
            after = 0;
            end = next;
        }
        if (before != 0 && names_char(before) && after != 0 && names_char(after))
            out.append(text.substr(start, end - start));
        i = end;
    }
    return out;
}

namespace {

// An edge whose negative vertices are written with "-" where the dash of
// the edge stands too ("-1-2", "3--1", "1->-2"), with the minus sign
// "\u2212" in their place when the edge then reads ("\u22121-2", "3-\u22121");
// else empty.
std::string with_minus_signs(std::string_view piece) {
    std::string out;
    bool changed = false;
    for (size_t i = 0; i < piece.size(); ++i) {
        const bool sign = piece[i] == '-' && i + 1 < piece.size() && piece[i + 1] >= '0' && piece[i + 1] <= '9' &&
                          (i == 0 || piece[i - 1] == '-' || piece[i - 1] == '>' ||
                           is_ascii_space(static_cast<unsigned char>(piece[i - 1])));
        if (sign && i > 0 && is_ascii_space(static_cast<unsigned char>(piece[i - 1]))) {
            // "3 - -1": a sign after a blank only where a dash stands before it.
            const std::string_view before = trim_white_space(piece.substr(0, i));
            if (!before.ends_with('-') && !before.ends_with('>')) {
                out += piece[i];
                continue;
            }
        }
        if (sign) {
            out += "\u2212";
            changed = true;
        } else {
            out += piece[i];
        }
    }
    EdgeWords e;
    if (!changed || !read_edge_piece(out, e) || !e.dash) return {};
    return out;
}

// The refusal of the first edge that holds a Refused character: "edges:
// cannot read the edge 'C-A\u0000': it holds \u0000, a control character".
std::optional<std::string> refused_char_in(const InputSpec& spec, std::string_view text) {
    size_t piece_start = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7F && b != ',' && b != ';') {
            ++i;
            continue;
        }
        const char32_t c = next_utf8_char(text, i);
        if (is_edge_separator(c)) {
            piece_start = i;
            continue;
        }
        if (!is_refused_char(c)) continue;
        size_t end = i;
        while (end < text.size()) {
            size_t next = end;
            if (is_edge_separator(next_utf8_char(text, next))) break;
            end = next;
        }
        return who_prefix(spec) + "cannot read the edge " +
               quoted_for_message(trim_white_space(text.substr(piece_start, end - piece_start))) + ": it holds " +
               refused_char_text(c);
    }
    return std::nullopt;
}

// A dash edge whose mark runs on into a name: "A-<B" would read as an edge
// to "<B", "A|->B" (the arrow "\u21a6") as one from "A|". Refused with the
// edge as the form writes it, "B->A" and "A->B", as the other marks are.
std::optional<std::string> mark_run_into_name(const InputSpec& spec, const EdgeNotation& notation,
                                              std::string_view piece, std::string_view u, std::string_view v,
                                              std::string_view weight) {
    // `piece` as typed, for the message.
    const bool back = v.starts_with('<');
    const bool maps_to = u.ends_with('|');
    if (!back && !maps_to) return std::nullopt;
    while (v.starts_with('<')) v.remove_prefix(1);
    while (u.ends_with('|')) u.remove_suffix(1);
    std::string rewritten;
    if (!(back && maps_to) && is_simple_name(u) && is_simple_name(v)) {
        const std::string_view first = back ? v : u, second = back ? u : v;
        rewritten = std::string(first) + (notation.undirected ? "-" : "->") + std::string(second) +
                    (weight.empty() ? "" : " " + std::string(weight));
    }
    return who_prefix(spec) + "cannot read the edge " + quoted_for_message(piece) + "; write " +
           (rewritten.empty() ? std::string(notation.forms) : quoted_for_message(rewritten));
}

// A bracket at a byte of an edge text: square, round or curly, or one of
// their full-width forms ("［", "（", "｛"), which are brackets too.
struct Bracket {
    int kind = -1;  // which pair, -1 for no bracket
    bool opens = false;
    size_t size = 0;  // bytes
};

inline Bracket bracket_at(std::string_view t, size_t i) {
    if (i >= t.size()) return {};
    switch (t[i]) {
        case '[': return {0, true, 1};
        case ']': return {0, false, 1};
        case '(': return {1, true, 1};
        case ')': return {1, false, 1};
        case '{': return {2, true, 1};
        case '}': return {2, false, 1};
        default: break;
    }
    // The full-width forms all start with the byte 0xEF: most bytes are
    // passed over here, in the walks over a whole list.
    if (t[i] != '\xEF') return {};
    static constexpr std::string_view kWide[] = {"\uFF3B", "\uFF3D", "\uFF08", "\uFF09", "\uFF5B", "\uFF5D"};
    for (size_t k = 0; k < std::size(kWide); ++k)
        if (t.substr(i).starts_with(kWide[k])) return {3 + static_cast<int>(k / 2), k % 2 == 0, kWide[k].size()};
    return {};
}

bool is_bracket_char(char32_t c) {
    return c == '[' || c == ']' || c == '(' || c == ')' || c == '{' || c == '}' || c == 0xFF3B || c == 0xFF3D ||
           c == 0xFF08 || c == 0xFF09 || c == 0xFF5B || c == 0xFF5D;
}

// Where the bracket opened at `open` closes (the closing bracket's first
// byte), counting brackets of every kind; npos when it does not, or closes
// with another kind ("(1-2]"). (No byte of another character reads as a
// bracket, so the walk may go byte by byte.)
size_t closing_bracket_at(std::string_view t, size_t open) {
    const int want = bracket_at(t, open).kind;
    size_t depth = 0;
    for (size_t i = open; i < t.size();) {
        const Bracket b = bracket_at(t, i);
        if (b.size == 0) {
            ++i;
            continue;
        }
        if (b.opens) {
            ++depth;
        } else if (--depth == 0) {
            return b.kind == want ? i : std::string_view::npos;
        }
        i += b.size;
    }
    return std::string_view::npos;
}

// A bracket blanked out in place, every byte of it.
void blank_out(std::string& text, size_t at) {
    const size_t size = bracket_at(text, at).size;
    for (size_t k = 0; k < size; ++k) text[at + k] = ' ';
}

// The bounds of the text between a and b without the white space at its ends.
void trim_bounds(std::string_view t, size_t& a, size_t& b) {
    const std::string_view inner = trim_white_space(t.substr(a, b - a));
    a = static_cast<size_t>(inner.data() - t.data());
    b = a + inner.size();
}

// Where a name of an edge text may end: white space, a separator, a
// bracket or a mark that may stand between two names ("-", "->", "→").
bool is_word_boundary_char(char32_t c) {
    return is_white_space_char(c) || is_edge_separator(c) || is_bracket_char(c) || is_edge_mark(c);
}

// The same, with the ASCII answers kept in a table: the walks over a whole
// list ask it of every character.
inline bool is_word_boundary(char32_t c) {
    static const std::array<bool, 128> kAscii = [] {
        std::array<bool, 128> out{};
        for (char32_t a = 0; a < 128; ++a) out[a] = is_word_boundary_char(a);
        return out;
    }();
    return c < 128 ? kAscii[c] : is_word_boundary_char(c);
}

// Where the character that ends at `at` (> floor) starts, no further back
// than `floor`.
inline size_t char_start_before(std::string_view t, size_t at, size_t floor) {
    size_t start = at - 1;
    while (start > floor && (static_cast<unsigned char>(t[start]) & 0xC0) == 0x80) --start;
    return start;
}

// Where the edge that holds `at` starts (after the separator before it, or
// at `floor`), and where it ends (at the separator after it, or the end).
size_t edge_start(std::string_view t, size_t at, size_t floor) {
    while (at > floor) {
        const size_t previous = char_start_before(t, at, floor);
        size_t after = previous;
        if (is_edge_separator(next_char(t, after))) break;
        at = previous;
    }
    return at;
}

size_t edge_end(std::string_view t, size_t at) {
    while (at < t.size()) {
        size_t after = at;
        if (is_edge_separator(next_char(t, after))) break;
        at = after;
    }
    return at;
}

// The character that ends before `at`, as a boundary: the start counts.
inline bool boundary_before(std::string_view t, size_t at) {
    if (at == 0) return true;
    size_t start = char_start_before(t, at, 0);
    return is_word_boundary(next_char(t, start));
}


// Where the pair of brackets opened at `open` closes when it is part of a
// name, as in "v(1)" or "f(x)": it follows a character of the name and
// closes before anything that ends one (white space, a separator, a mark
// between names). Else npos.
size_t name_bracket_close(std::string_view t, size_t open) {
    if (open == 0 || boundary_before(t, open)) return std::string_view::npos;
    const size_t close = closing_bracket_at(t, open);
    if (close == std::string_view::npos) return close;
    for (size_t i = open; i < close;) {
        const char32_t c = next_char(t, i);
        if (is_white_space_char(c) || is_edge_separator(c) || is_edge_mark(c)) return std::string_view::npos;
    }
    return close;
}

// The first bracket that is not part of a name, or npos.
size_t first_loose_bracket(std::string_view t) {
    for (size_t i = 0; i < t.size();) {
        const Bracket b = bracket_at(t, i);
        if (b.size == 0) {
            ++i;
            continue;
        }
        const size_t close = b.opens ? name_bracket_close(t, i) : std::string_view::npos;
        if (close == std::string_view::npos) return i;
        i = close + bracket_at(t, close).size;
    }
    return std::string_view::npos;
}

std::string without_list_close(std::string words) {
    while (!words.empty() && first_loose_bracket(words) != std::string::npos) {
        const Bracket b = bracket_at(words, words.size() - 1);
        if (b.size != 1 || b.opens) break;
        words = std::string(trim_white_space(std::string_view(words).substr(0, words.size() - 1)));
    }
    return words;
}

// The character before `at` (> floor).
char32_t char_before(std::string_view t, size_t at, size_t floor) {
    size_t start = char_start_before(t, at, floor);
    return next_char(t, start);
}

// How many words t holds between a and b, cut at white space, brackets
// and the marks between names.
size_t words_between(std::string_view t, size_t a, size_t b) {
    size_t words = 0;
    bool in_word = false;
    for (size_t i = a; i < b;) {
        const bool boundary = is_word_boundary(next_char(t, i));
        words += !boundary && !in_word ? 1 : 0;
        in_word = !boundary;
    }
    return words;
}

// Whether an edge text may hold punctuation for drop_edge_punctuation: a
// bracket, or a full stop at the end of an edge, before the separator or
// the end that ends it.
bool may_hold_punctuation(std::string_view t) {
    bool stop = false;  // a stop with only white space after it so far
    for (size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        if (b < 0x80) {
            // The ASCII bytes, which make most of a list, without a call each.
            if (b == '[' || b == ']' || b == '(' || b == ')' || b == '{' || b == '}') return true;
            ++i;
            if ((b == ',' || b == ';' || b == '\n' || b == '\r') && stop) return true;
            if (b == '.') stop = true;
            else if (!is_ascii_space(b)) stop = false;
            continue;
        }
        if (bracket_at(t, i).size != 0) return true;
        const char32_t c = next_char(t, i);
        if (is_edge_separator(c) && stop) return true;
        if (c == '.') stop = true;
        else if (!is_white_space_char(c)) stop = false;
    }
    return stop;
}

// The end of one edge as written: its last word, then the full stops,
// closing brackets and white space after it. A stop right after the word,
// or after such a stop, may be the word's own ("St."); one after a closing
// bracket is punctuation; one after white space is refused, as the forms
// would read it as a weight or a name.
struct EdgeEnd {
    size_t start = 0;                 // where the edge starts
    size_t word = 0, word_end = 0;    // its last word
    std::vector<size_t> own;          // stops right after the word, in order
    std::vector<size_t> punctuation;  // stops after a closing bracket
    size_t after_blank = std::string_view::npos;
};

// The end of the edge [a, b) of t, trimmed; none when it holds no word.
std::optional<EdgeEnd> edge_end_of(std::string_view t, size_t a, size_t b) {
    size_t r = b;
    while (r > a) {
        const size_t previous = char_start_before(t, r, a);
        size_t next = previous;
        const char32_t c = next_char(t, next);
        const Bracket bracket = bracket_at(t, previous);
        if (c != '.' && !is_white_space_char(c) && !(bracket.size != 0 && !bracket.opens)) break;
        r = previous;
    }
    if (r == a) return std::nullopt;
    EdgeEnd end;
    end.start = a;
    end.word_end = r;
    end.word = r;
    while (end.word > a && !boundary_before(t, end.word)) end.word = char_start_before(t, end.word, a);
    enum class After { Word, Bracket, Blank } after = After::Word;
    for (size_t i = r; i < b;) {
        const size_t at = i;
        const char32_t c = next_char(t, i);
        if (c == '.') {
            if (after == After::Word) end.own.push_back(at);
            else if (after == After::Bracket) end.punctuation.push_back(at);
            else if (end.after_blank == std::string_view::npos) end.after_blank = at;
        } else {
            after = is_white_space_char(c) ? After::Blank : After::Bracket;
        }
    }
    return end;
}

// The ends of the edges of t[begin, end), in order.
std::vector<EdgeEnd> edge_ends(std::string_view t, size_t begin, size_t end) {
    std::vector<EdgeEnd> out;
    size_t start = begin;
    for (size_t i = begin; i <= end;) {
        size_t next = i;
        if (i < end && !is_edge_separator(next_char(t, next))) {
            i = next;
            continue;
        }
        size_t a = start, b = i;
        trim_bounds(t, a, b);
        if (b > a)
            if (std::optional<EdgeEnd> e = edge_end_of(t, a, b)) out.push_back(std::move(*e));
        if (i == end) break;
        start = i = next;
    }
    return out;
}

// Whether a full stop inside an edge ends a word ("St.-A", "A.-B"), besides
// the stops at the ends of the edges: then the names are written with
// stops, and a stop at the end of an edge may be a name's.
bool stop_ends_inner_word(std::string_view t, const std::vector<EdgeEnd>& ends) {
    for (const EdgeEnd& e : ends)
        for (size_t i = e.start; i < e.word_end;) {
            if (next_char(t, i) != '.' || i == e.word_end) continue;
            size_t after = i;
            if (is_word_boundary(next_char(t, after))) return true;
        }
    return false;
}

// The whole words of t (runs between white space, separators, brackets and
// the marks between names) with how often each stands there.
std::unordered_map<std::string_view, size_t> word_counts(std::string_view t) {
    std::unordered_map<std::string_view, size_t> out;
    size_t start = std::string_view::npos;
    for (size_t i = 0; i <= t.size();) {
        const size_t at = i;
        const bool boundary = i == t.size() || is_word_boundary(next_char(t, i));
        if (boundary && start != std::string_view::npos) {
            ++out[t.substr(start, at - start)];
            start = std::string_view::npos;
        } else if (!boundary && start == std::string_view::npos) {
            start = at;
        }
        if (at == t.size()) break;
    }
    return out;
}

// Whether every name that does not end its edge ends in a full stop, and
// there are two or more ("A.-B., B.-C."): then a stop ending an edge ends
// its last name too. A name is one of an edge's first two words.
bool inner_names_end_in_stops(std::string_view t, const std::vector<EdgeEnd>& ends) {
    size_t names = 0;
    for (const EdgeEnd& e : ends) {
        size_t words = 0, start = std::string_view::npos;
        for (size_t i = e.start; i <= e.word_end && words < 2;) {
            const size_t at = i;
            const bool boundary = i == e.word_end || is_word_boundary(next_char(t, i));
            if (boundary && start != std::string_view::npos) {
                ++words;
                // The last word is undecided when stops follow it, and ends
                // in none when none does.
                if (at != e.word_end || e.own.empty()) {
                    if (t[at - 1] != '.') return false;
                    ++names;
                }
                start = std::string_view::npos;
            } else if (!boundary && start == std::string_view::npos) {
                start = at;
            }
            if (at == e.word_end) break;
        }
    }
    return names >= 2;
}

// Decides the full stops at the ends of the edges: punctuation, blanked out
// of `text`, or a name's own. With no name written with a stop inside the
// list, every one is punctuation: "1-2.\n2-3.\n3-1.", "v(3)-v(1)..",
// "(1-2.), (2-3.)." read as the edges. Where names are written with stops,
// a stop at the end of an edge is the name's when the list writes the name
// so elsewhere ("St.-A, A-St."), or when every other name ends in one
// ("A.-B., B.-C."), and punctuation when the list writes the name without
// it ("St.-A, B-St..") or the word is a weight ("B-C 2.5."); any other is
// refused, as words after the list where it is the last entry, written
// with a blank, and its stops the list's only ones ("1 2, 2 3, z. B.").
// `original` is the text as written, for the messages.
std::string drop_edge_stops(const InputSpec& spec, const EdgeNotation& notation, std::string& text,
                            std::string_view original, size_t begin, size_t end) {
    const std::vector<EdgeEnd> ends = edge_ends(original, begin, end);
    for (const EdgeEnd& e : ends) {
        if (e.after_blank == std::string_view::npos) continue;
        size_t a = e.start, b = e.after_blank + 1;
        trim_bounds(original, a, b);
        const bool last = &e == &ends.back();
        return who_prefix(spec) + "cannot read the full stop after " + (last ? "the last edge in " : "the edge ") +
               quoted_for_message(original.substr(a, b - a)) + "; write the list without it";
    }
    const bool names_with_stops = stop_ends_inner_word(original, ends);
    std::unordered_map<std::string_view, size_t> counts;
    bool others_end_in_stops = false;
    if (names_with_stops) {
        // The names as the list writes them where no stop after them is in
        // doubt: the words that end an edge before its stops are left out.
        counts = word_counts(original);
        for (const EdgeEnd& e : ends) {
            if (e.own.empty() || e.own[0] == e.word) continue;
            const auto found = counts.find(original.substr(e.word, e.own.back() + 1 - e.word));
            if (found != counts.end() && found->second > 0) --found->second;
        }
        others_end_in_stops = inner_names_end_in_stops(original, ends);
    }
    for (const EdgeEnd& e : ends) {
        for (const size_t at : e.punctuation) text[at] = ' ';
        if (e.own.empty()) continue;
        size_t kept = 0;  // of the own stops, how many the name keeps
        if (names_with_stops && e.own[0] > e.word) {
            const std::string_view word = original.substr(e.word, e.own[0] - e.word);
            const size_t k = e.own.size();
            std::vector<size_t> written;  // the numbers of stops the list writes the name with elsewhere
            for (size_t j = 0; j <= k; ++j) {
                const auto found = counts.find(original.substr(e.word, word.size() + j));
                if (found != counts.end() && found->second > 0) written.push_back(j);
            }
            const bool weight = words_between(original, e.start, e.word) >= 2 && is_weight_word(word);
            if (written.size() == 1) {
                kept = written[0];
            } else if (written.empty() && weight) {
                kept = 0;
            } else if (written.empty() && others_end_in_stops) {
                kept = 1;
            } else {
                size_t a = e.start, b = e.own.back() + 1;
                trim_bounds(original, a, b);
                const bool last = &e == &ends.back();
                // The last entry, written with a blank after edges whose
                // names carry no stop, is words after the list: "1 2, 2 3,
                // z. B.", "A-B, B-C, u. a.".
                const std::string_view entry = original.substr(a, b - a);
                bool marked = false;
                for (size_t i = 0; i < entry.size() && !marked;) marked = is_edge_mark(next_utf8_char(entry, i));
                if (last && !marked && a > begin && original.substr(begin, a - begin).find('.') == std::string_view::npos)
                    return words_after_refusal(spec, notation, std::string(entry));
                return who_prefix(spec) + "cannot tell whether the full stop at the end of " +
                       quoted_for_message(original.substr(a, b - a)) + " ends a name or the " +
                       (last ? "list" : "edge") + "; write the names without full stops";
            }
        }
        for (size_t j = kept; j < e.own.size(); ++j) text[e.own[j]] = ' ';
    }
    return {};
}

// Brackets and full stops ending an edge are the punctuation of an edge
// list, never part of a name: "[1-2, 2-3, 3-1]", "{(A->B), (B->C)}",
// "[1-2], [2-3]", "［1-2］", "1-2, 2-3, 3-1.", "[1-2, 2-3, 3-1.]",
// "(1-2), (3-1.)", "A-B, C-A.;", "1-2.\n2-3." and "v(3)-v(1).." are read as
// the edges inside them. They are blanked out of `text` in place (so every
// piece keeps its place for the messages, which quote the text as
// written). Brackets inside a name ("v(1)-v(2)") are the name's, and so is
// a stop ending an edge where the list writes its names with stops
// (drop_edge_stops). The refusal of a bracket anywhere else, naming its
// edge: "(1, 2)" holds a separator, "E={1-2" a name; of a stop set apart
// from an edge ("3-1 ."), which the forms would read as a weight or a
// name; empty when none is left.
std::string drop_edge_punctuation(const InputSpec& spec, const EdgeNotation& notation, std::string& text) {
    size_t begin = 0, end = text.size();
    trim_bounds(text, begin, end);
    // The end of the list, before the white space and separators that end it.
    const auto list_end = [&] {
        size_t e = end;
        while (e > begin) {
            const char32_t c = char_before(text, e, begin);
            if (!is_white_space_char(c) && !is_edge_separator(c)) break;
            e = char_start_before(text, e, begin);
        }
        return e;
    };
    const std::string original = text;
    if (std::string refusal = drop_edge_stops(spec, notation, text, original, begin, end); !refusal.empty())
        return refusal;
    trim_bounds(text, begin, end);
    if (const size_t e = list_end(); e > begin && bracket_at(text, begin).opens) {
        const size_t close = closing_bracket_at(std::string_view(text).substr(0, e), begin);
        if (close != std::string_view::npos && close + bracket_at(text, close).size == e) {
            blank_out(text, begin);
            blank_out(text, close);
        }
    }
    // Each edge in its own pair.
    size_t start = 0;
    for (size_t i = 0; i <= text.size();) {
        size_t next = i;
        const bool at_end = i == text.size();
        if (!at_end && !is_edge_separator(next_char(text, next))) {
            i = next;
            continue;
        }
        size_t a = start, b = i;
        trim_bounds(text, a, b);
        if (b > a && bracket_at(text, a).opens) {
            const size_t close = closing_bracket_at(std::string_view(text).substr(0, b), a);
            if (close != std::string_view::npos && close + bracket_at(text, close).size == b) {
                blank_out(text, a);
                blank_out(text, close);
            }
        }
        if (at_end) break;
        start = i = next;
    }
    const size_t left = first_loose_bracket(text);
    if (left == std::string::npos) return {};
    // The edge that holds it, as written.
    const std::string_view written = original;
    size_t a = edge_start(text, left, 0), b = edge_end(text, left);
    size_t wa = a, wb = b;
    trim_bounds(text, a, b);
    trim_bounds(written, wa, wb);
    const std::string_view edge = written.substr(wa, wb - wa);
    const bool opens = bracket_at(text, left).opens;
    // "(1, 2)": an edge written with a separator inside its brackets.
    if (opens && left == a) {
        const size_t close = closing_bracket_at(text, left);
        const size_t after = close == std::string::npos ? close : close + bracket_at(text, close).size;
        if (close != std::string::npos && close >= b)
            return who_prefix(spec) + "cannot read the edge " + quoted_for_message(written.substr(left, after - left)) +
                   ": a comma or semicolon separates edges; write each edge as " + notation.forms;
    }
    // "E={1-2, 2-3}": a name given to the list.
    if (opens) {
        const std::string_view before = trim_white_space(written.substr(a, left - a));
        if (before.ends_with('=') || before.ends_with(':'))
            return who_prefix(spec) + "cannot read the edge " + quoted_for_message(edge) +
                   ": write the edges alone, without " + quoted_for_message(before) + ", as in " + notation.list;
    }
    return who_prefix(spec) + "cannot read the edge " + quoted_for_message(edge) +
           ": brackets only enclose the whole list or one edge, as in " + notation.list;
}

// The edge of t that holds byte `at`, as written, trimmed.
std::string_view edge_holding(std::string_view t, size_t at) {
    size_t a = edge_start(t, at, 0), b = edge_end(t, at);
    trim_bounds(t, a, b);
    return t.substr(a, b - a);
}

// "edges: cannot read the edge 'C-A\u3002': it holds '\u3002' (ideographic
// full stop); write the list without it": a stop, comma or semicolon of
// another script or width is no punctuation the list reads, and would end
// up inside a name.
std::optional<std::string> foreign_punctuation_in(const InputSpec& spec, std::string_view text) {
    for (size_t i = ascii_prefix_length(text); i < text.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(text, i);
        if (!is_foreign_terminal_punctuation(c)) continue;
        const char32_t stand_in = ascii_stand_in(c);
        const std::string advice = stand_in == ',' ? "write ',' in its place"
                                   : stand_in == ';' ? "write ';' in its place"
                                                     : "write the list without it";
        return who_prefix(spec) + "cannot read the edge " + quoted_for_message(edge_holding(text, at)) +
               ": it holds " + named_char(c) + "; " + advice;
    }
    return std::nullopt;
}

std::optional<std::string> mixed_digit_scripts(const InputSpec& spec, std::string_view text) {
    if (ascii_prefix_length(text) == text.size()) return std::nullopt;
    const std::string_view texts[] = {text};
    const std::optional<OddDigit> odd = odd_digit(texts);
    if (!odd) return std::nullopt;
    const std::string_view edge = edge_holding(text, odd->at);
    return who_prefix(spec) + "cannot read the edge " + quoted_for_message(edge) + odd_digit_clause(*odd, edge);
}

// The bracket or quotation mark at a name's start ("\u27e8A", "<A",
// "\u00abB\u00bb"), or at its end without its partner inside the name
// ("C\u00bb", "B>"), or none: an edge list is enclosed only in square,
// round or curly brackets, and a name may hold a pair after its first
// character ("v\u27e81\u27e9", "v(1)").
std::optional<char32_t> loose_bracket_of_name(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Most names neither open nor close like a bracket: their first and
    // last characters say so without a copy. An ASCII last byte is the last
    // character, since no sequence takes an ASCII byte in.
    size_t after_first = 0;
    const char32_t first = next_utf8_char(name, after_first);
    if (opens_like_bracket(first)) return first;
    char32_t last = static_cast<unsigned char>(name.back());
    if (last >= 0x80)
        for (size_t i = 0; i < name.size();) last = next_utf8_char(name, i);
    if (!closes_like_bracket(last)) return std::nullopt;
    // "A\u2019" is the usual autocorrect of a prime: the name's grammar
    // advises "A'", never "A", which is another vertex.
    if (last == 0x2019) return std::nullopt;
    std::vector<char32_t> c;
    for (size_t i = 0; i < name.size();) c.push_back(next_utf8_char(name, i));
    // Walking back from the last character to its partner.
    int depth = 0;
    for (size_t k = c.size(); k-- > 0;) {
        depth += closes_like_bracket(c[k]) ? 1 : opens_like_bracket(c[k]) ? -1 : 0;
        if (depth == 0) return std::nullopt;
    }
    return c.back();
}

// "edges: cannot read the edge '\u27e8A-B': a name does not start with
// '\u27e8' (mathematical left angle bracket); write the names without it, and
// the list in brackets as in '[A-B, B-C]'".
std::optional<std::string> loose_bracket_refusal(const InputSpec& spec, const EdgeNotation& notation,
                                                 std::string_view piece, std::string_view u, std::string_view v) {
    // `piece` as typed, for the message.
    for (const std::string_view name : {u, v}) {
        const std::string_view trimmed = trim_white_space(name);
        const std::optional<char32_t> c = loose_bracket_of_name(trimmed);
        if (!c) continue;
        size_t first = 0;
        const bool starts = next_utf8_char(trimmed, first) == *c && opens_like_bracket(*c);
        return who_prefix(spec) + "cannot read the edge " + quoted_for_message(piece) + ": a name does not " +
               (starts ? "start" : "end") + " with " + named_char(*c) +
               "; write the names without it, and the list in brackets as in " + notation.list;
    }
    return std::nullopt;
}

// The bytes of the last character of a text.
size_t last_utf8_size(std::string_view t) {
    size_t start = t.size();
    while (start > 0 && (static_cast<unsigned char>(t[start - 1]) & 0xC0) == 0x80) --start;
    return start > 0 ? t.size() - start + 1 : t.size();
}

// ---------------------------------------------------------------------------
// The grammar of a vertex name read from a text, written as what it accepts:
// letters, digits and combining marks of one script, and "_" (numbers of
// every kind count as digits: "v\u2081", "x\u00b2", "\u2160"); after its
// first character also ".", "'" and "\u2032" ("A'", "St.") and a pair of
// brackets that opens and closes inside it ("v(1)", "v\u27e81\u27e9"). A
// number written with a sign ("-1") is a name too. Any other character is
// no part of a name: the list's own punctuation was taken off before the
// names were read, so what is left is refused, naming it.

// The scripts a character is written in, as its Script_Extensions say; empty
// for a character of every script (Common, Inherited: ASCII digits, marks
// shared by scripts). Han, Hiragana, Katakana, Hangul and Bopomofo count as
// one, since one name mixes them.
std::vector<int32_t> name_scripts(char32_t c) {
    UErrorCode err = U_ZERO_ERROR;
    UScriptCode codes[32];
    const int32_t n = uscript_getScriptExtensions(static_cast<UChar32>(c), codes, 32, &err);
    std::vector<int32_t> out;
    if (U_FAILURE(err)) return out;
    for (int32_t k = 0; k < n; ++k) {
        UScriptCode s = codes[k];
        if (s == USCRIPT_COMMON || s == USCRIPT_INHERITED) return {};
        if (s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA || s == USCRIPT_HANGUL || s == USCRIPT_BOPOMOFO)
            s = USCRIPT_HAN;
        if (std::find(out.begin(), out.end(), static_cast<int32_t>(s)) == out.end()) out.push_back(s);
    }
    return out;
}

bool is_name_letter_or_digit(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (c > 0x10FFFF) return false;
    const uint32_t mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool is_combining_mark(char32_t c) {
    return c >= 0x300 && c <= 0x10FFFF && (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

// The marks a name holds after its first character, besides brackets.
bool is_inner_name_mark(char32_t c) { return c == '.' || c == '\'' || c == 0x2032; }

// The closing partner of a bracket a name may hold, or 0.
char32_t name_bracket_partner(char32_t c) {
    if (c == '(') return ')';
    if (c == '[') return ']';
    if (c == '{') return '}';
    if (c < 0x80 || c > 0x10FFFF || u_charType(static_cast<UChar32>(c)) != U_START_PUNCTUATION) return 0;
    // The paired bracket, else the closing punctuation right after it (the
    // vertical presentation forms "\ufe35" "\ufe36" pair so).
    auto partner = static_cast<char32_t>(u_getBidiPairedBracket(static_cast<UChar32>(c)));
    if (partner == c) partner = c + 1;
    return u_charType(static_cast<UChar32>(partner)) == U_END_PUNCTUATION ? partner : 0;
}

// What breaks the grammar of a name: the character, and where it stands.
struct NameFault {
    enum class Where : uint8_t { Start, End, Inside, Unclosed, Scripts } where = Where::Inside;
    char32_t c = 0;
};

bool is_signed_number_name(std::string_view name) {
    const size_t s = name.starts_with("\u2212") ? 3 : name.starts_with('-') || name.starts_with('+') ? 1 : 0;
    if (s == 0 || s == name.size()) return false;
    bool digit = false;
    for (size_t k = s; k < name.size(); ++k) {
        if (name[k] >= '0' && name[k] <= '9') digit = true;
        else if (name[k] != '.') return false;
    }
    return digit && name[s] != '.' && name.back() != '.';
}

std::optional<NameFault> name_fault(std::string_view name) {
    if (std::all_of(name.begin(), name.end(), [](char b) {
            return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
        }))
        return std::nullopt;
    if (is_signed_number_name(name)) return std::nullopt;
    std::vector<char32_t> chars;
    for (size_t i = 0; i < name.size();) chars.push_back(next_utf8_char(name, i));
    // What draws nothing is the name's (a joiner inside "\u0915\u094d\u200d\u0937"
    // changes what is drawn), but a name of nothing else draws nothing.
    size_t shown = 0;
    while (shown < chars.size() && is_silent_char(chars[shown])) ++shown;
    if (shown == chars.size()) return NameFault{NameFault::Where::Inside, chars[0]};
    size_t last_shown = chars.size() - 1;
    while (is_silent_char(chars[last_shown])) --last_shown;
    const auto at = [&](size_t k) {
        return k == shown ? NameFault::Where::Start : k == last_shown ? NameFault::Where::End
                                                                       : NameFault::Where::Inside;
    };
    std::vector<char32_t> open;  // the partners the open brackets wait for
    std::vector<int32_t> scripts;
    bool scripted = false;
    for (size_t k = 0; k < chars.size(); ++k) {
        const char32_t c = chars[k];
        if (is_silent_char(c)) continue;
        const bool first = k == shown;
        if (is_name_letter_or_digit(c) || (!first && is_combining_mark(c))) {
            // An ASCII letter is Latin ("Dα" mixes two scripts); digits
            // and "_" are of every script.
            const bool ascii_letter = c < 0x80 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
            if (c < 0x80 && !ascii_letter) continue;
            const std::vector<int32_t> own = ascii_letter ? std::vector<int32_t>{USCRIPT_LATIN} : name_scripts(c);
            if (own.empty()) continue;
            if (!scripted) {
                scripts = own;
                scripted = true;
                continue;
            }
            std::vector<int32_t> both;
            for (const int32_t s : scripts)
                if (std::find(own.begin(), own.end(), s) != own.end()) both.push_back(s);
            if (both.empty()) return NameFault{NameFault::Where::Scripts, c};
            scripts = std::move(both);
            continue;
        }
        if (!first && is_inner_name_mark(c)) continue;
        if (!first && !open.empty() && c == open.back()) {
            open.pop_back();
            continue;
        }
        if (const char32_t partner = name_bracket_partner(c); !first && partner != 0 && k < last_shown) {
            open.push_back(partner);
            continue;
        }
        return NameFault{at(k), c};
    }
    if (!open.empty()) {
        // The bracket that stays open.
        for (size_t k = chars.size(); k-- > 0;)
            if (name_bracket_partner(chars[k]) == open.back()) return NameFault{NameFault::Where::Unclosed, chars[k]};
    }
    return std::nullopt;
}

// The name without the characters at its start or end that break its
// grammar, when what is left is a name ("\"A" -> "A"), else empty.
std::string name_without_end_marks(std::string_view name) {
    std::string out(name);
    while (!out.empty()) {
        const std::optional<NameFault> f = name_fault(out);
        if (!f) return out == name ? std::string() : out;
        if (f->where == NameFault::Where::Start) {
            size_t i = 0;
            next_utf8_char(out, i);
            out.erase(0, i);
        } else if (f->where == NameFault::Where::End) {
            out.resize(out.size() - last_utf8_size(out));
        } else {
            break;
        }
    }
    return {};
}

// The number a name that breaks the grammar writes, as a name writes it:
// "\u20142" and "-2" -> "\u22122" (a name after the dash of an edge cannot
// start with "-"), ".5" -> "0.5"; none for any other name.
std::optional<std::string> meant_number(std::string_view name) {
    const size_t sign = sign_prefix_length(name);
    const bool negative = sign > 0 && name[0] != '+';
    const std::string_view rest = name.substr(sign);
    if (rest.empty() || sign_prefix_length(rest) > 0) return std::nullopt;
    const std::optional<ExactNumber> n = exact_number(rest);
    if (!n) return std::nullopt;
    const std::optional<std::string> plain = n->plain(kLongestNumberName);
    if (!plain) return std::nullopt;
    return (negative && *plain != "0" ? "\u2212" : "") + *plain;
}

// "edges: cannot read the name '\"A': a name does not start with '\"'
// (quotation mark); write it as 'A'", or none for a name of the grammar.
std::optional<std::string> name_refusal(const InputSpec& spec, std::string_view name) {
    const std::optional<NameFault> fault = name_fault(name);
    if (!fault) return std::nullopt;
    std::string out = who_prefix(spec) + "cannot read the name " + quoted_for_message(name) + ": ";
    const std::string_view grammar = "write names of letters, digits and '_', as in 'v_1'";
    switch (fault->where) {
        case NameFault::Where::Start:
        case NameFault::Where::End: {
            const bool start = fault->where == NameFault::Where::Start;
            out += std::string("a name does not ") + (start ? "start" : "end") + " with " + named_char(fault->c);
            // A mark written for a prime ("A\u2019") is advised as the prime
            // a name holds ("A'"), never dropped: A' is no A.
            // A double or triple prime ("A\u2033") is as many primes ("A''").
            // A number with a dash for its sign ("\u20142") or no digit before
            // its point (".5") is advised as the number it writes ("\u22122",
            // "0.5"), never as another one.
            std::string plain;
            std::string_view why;
            const char32_t c = fault->c;
            if (!start && (c == 0x2019 || c == 0x02BC || c == 0x00B4 || c == '`' || c == 0x02B9 || c == 0x2033 ||
                           c == 0x2034 || c == 0x2057 || c == 0x02BA)) {
                const size_t primes = c == 0x2033 || c == 0x02BA ? 2 : c == 0x2034 ? 3 : c == 0x2057 ? 4 : 1;
                plain = std::string(name.substr(0, name.size() - last_utf8_size(name))) + std::string(primes, '\'');
                if (name_fault(plain)) plain.clear();
            } else if (std::optional<std::string> number = meant_number(name)) {
                plain = std::move(*number);
                if (plain.starts_with("\u2212")) why = " (a negative vertex takes the minus sign '\u2212')";
            } else {
                plain = name_without_end_marks(name);
            }
            return out + "; " +
                   (plain.empty() ? std::string(grammar) : "write it as " + quoted_for_message(plain) + std::string(why));
        }
        case NameFault::Where::Inside:
            return out + "a name does not hold " + named_char(fault->c) + "; " + std::string(grammar);
        case NameFault::Where::Unclosed:
            return out + "its bracket " + named_char(fault->c) + " does not close inside it; " + std::string(grammar);
        case NameFault::Where::Scripts:
            return out + "it holds " + named_char(fault->c) +
                   " beside letters of another script; write each name in one script";
    }
    return out;
}

bool breaks_name_grammar(std::string_view name) { return name_fault(name).has_value(); }

// The first name of the edges that breaks the grammar, refused.
std::optional<std::string> names_refusal(const InputSpec& spec, const CoercedInput::Edges& edges) {
    for (const Edge& e : edges)
        for (const std::string* name : {&e.first, &e.second})
            if (std::optional<std::string> refusal = name_refusal(spec, *name)) return refusal;
    return std::nullopt;
}

// Two names of one list that a student cannot tell apart, one number
// written two ways ("1" and "001"), names that differ only in what draws
// nothing or in a final stop, or that look alike ("A" and the Greek
// "\u0391"): the list is refused, naming both (solver/vertex_identity.h).
// The character of `a` at the first place where `b` differs from it.
char32_t differing_char(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = next_utf8_char(a, i), y = next_utf8_char(b, j);
        if (x != y) return x;
    }
    return i < a.size() ? next_utf8_char(a, i) : 0;
}

// Of two look-alike names, the character that differs from the rest of the
// list: the one of the script the list's names write less. For "\u0420-Q,
// Q-R, R-P" the Cyrillic "\u0420", though it was met first.
char32_t odd_char(const CoercedInput::Edges& edges, const NameClash& clash) {
    const char32_t in_second = differing_char(clash.second, clash.first);
    const char32_t in_first = differing_char(clash.first, clash.second);
    if (in_second == 0 || in_first == 0) return clash.shown;
    const auto script_of = [](char32_t c) {
        UErrorCode err = U_ZERO_ERROR;
        const UScriptCode s = uscript_getScript(static_cast<UChar32>(c), &err);
        return U_FAILURE(err) ? USCRIPT_INVALID_CODE : s;
    };
    const UScriptCode second_script = script_of(in_second), first_script = script_of(in_first);
    if (second_script == first_script) return clash.shown;
    size_t second_count = 0, first_count = 0;
    // How many characters of an ASCII name are of a script: its letters are
    // Latin, its other characters of every script.
    const auto ascii_count = [](UScriptCode script, size_t letters, size_t size) -> size_t {
        return script == USCRIPT_LATIN ? letters : script == USCRIPT_COMMON ? size - letters : 0;
    };
    for (const Edge& e : edges)
        for (const std::string* name : {&e.first, &e.second}) {
            size_t ascii = 0, letters = 0;
            for (const char ch : *name) {
                const auto b = static_cast<unsigned char>(ch);
                ascii += b < 0x80 ? 1 : 0;
                letters += static_cast<unsigned>((b | 0x20) - 'a') < 26 ? 1 : 0;
            }
            if (ascii == name->size()) {
                second_count += ascii_count(second_script, letters, ascii);
                first_count += ascii_count(first_script, letters, ascii);
                continue;
            }
            for (size_t i = 0; i < name->size();) {
                // ASCII letters are Latin, the other ASCII characters of
                // every script: a long list of plain names costs one pass.
                const auto b = static_cast<unsigned char>((*name)[i]);
                UScriptCode s = USCRIPT_COMMON;
                if (b < 0x80) {
                    ++i;
                    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) s = USCRIPT_LATIN;
                } else {
                    s = script_of(next_utf8_char(*name, i));
                }
                second_count += s == second_script ? 1 : 0;
                first_count += s == first_script ? 1 : 0;
            }
        }
    return first_count < second_count ? in_first : in_second;
}

// `distinct`, when given, holds the names of the edges, each once, in the
// order met: a name met again adds nothing to the identities.
std::optional<std::string> identity_refusal(const InputSpec& spec, const CoercedInput::Edges& edges,
                                            const std::vector<std::string_view>* distinct = nullptr) {
    NameIdentities names;
    const auto add = [&](std::string_view name) -> std::optional<std::string> {
        std::optional<NameClash> clash = names.add(name);
        if (!clash) return std::nullopt;
        if (clash->kind == ClashKind::Look && clash->shown != 0) clash->shown = odd_char(edges, *clash);
        return clash_message(who_prefix(spec), *clash);
    };
    if (distinct) {
        for (const std::string_view name : *distinct)
            if (std::optional<std::string> refusal = add(name)) return refusal;
        return std::nullopt;
    }
    for (const Edge& e : edges)
        for (const std::string* name : {&e.first, &e.second})
            if (std::optional<std::string> refusal = add(*name)) return refusal;
    return std::nullopt;
}

// The items of one edge of a JSON list. A number there keeps its text as
// written, so that its vertex is named by the value the text writes.
std::optional<std::vector<InputValue>> edge_element_items(const InputValue& e) {
    if (e.kind() != InputValue::Kind::Array) return element_items(e);
    std::vector<InputValue> out;
    out.reserve(e.as_json().size());
    for (const json::Value& item : e.as_json().as_array()) {
        if (item.is_number() && !item.as_int64())
            out.push_back(InputValue::floating_as_written(item.as_double(), item.number_text()));
        else
            out.push_back(input_value_borrowing_json(item));
    }
    return out;
}

// A JSON number given as a vertex is named by the exact value its text
// writes: 1 and 1.0 are the vertex "1", 1e16 is "10000000000000000",
// 9007199254740993.0 is "9007199254740993"; none, with the refusal, for a
// number whose value takes more than kLongestNumberName characters.
std::optional<std::string> number_vertex_name(const InputSpec& spec, const InputValue& v, std::string& refusal) {
    if (v.kind() == InputValue::Kind::Int) return std::to_string(v.as_int());
    if (v.kind() == InputValue::Kind::Float) {
        if (!v.as_text().empty()) {
            if (const std::optional<ExactNumber> n = exact_number(v.as_text())) {
                if (std::optional<std::string> plain = n->plain(kLongestNumberName)) return plain;
                refusal = who_prefix(spec) + "the vertex " + cut_for_message(v.as_text()) + " is a number of more than " +
                          std::to_string(kLongestNumberName) + " digits; name it with fewer";
                return std::nullopt;
            }
        }
        const double d = v.as_float();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
            return std::to_string(static_cast<int64_t>(d));
    }
    return input_value_str(v);
}

// ---------------------------------------------------------------------------
// The punctuation of a whole edge list, taken off before its edges are read:
// a final "?" or "!", quotation marks around the whole list, and quotation
// marks around every edge (a Python list of strings as it prints,
// "['1-2', '2-3']", reads as its strings). Quotation marks around some edges
// only are left, for the names to refuse. A list that ends in "\u2026",
// "..." or "etc." says it goes on, and is refused.

bool is_quotation_mark(char32_t c) {
    return c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_QUOTATION_MARK);
}

// The list's enclosing bracket pair, as bytes at its ends, or 0, 0.
std::pair<size_t, size_t> enclosing_bracket_sizes(std::string_view t) {
    static constexpr std::pair<std::string_view, std::string_view> kPairs[] = {
        {"[", "]"}, {"(", ")"}, {"{", "}"}, {"\uFF3B", "\uFF3D"}, {"\uFF08", "\uFF09"}, {"\uFF5B", "\uFF5D"}};
    for (const auto& [o, c] : kPairs)
        if (t.size() >= o.size() + c.size() && t.starts_with(o) && t.ends_with(c)) return {o.size(), c.size()};
    return {0, 0};
}

// The bytes of the quotation marks at both ends of a text, when it starts
// and ends with one and holds more between them.
std::optional<std::pair<size_t, size_t>> quoted_ends(std::string_view t) {
    if (t.empty()) return std::nullopt;
    size_t first = 0;
    const char32_t open = next_utf8_char(t, first);
    const size_t last_size = last_utf8_size(t);
    size_t last_at = t.size() - last_size;
    if (last_at < first + 1) return std::nullopt;
    const char32_t close = next_utf8_char(t, last_at);
    if (!is_quotation_mark(open) || !is_quotation_mark(close)) return std::nullopt;
    return std::make_pair(first, last_size);
}

// Blanks out the quotation marks around every edge of t[a, b) when every
// edge has them; true when it did.
bool unquote_every_edge(std::string& t, size_t a, size_t b) {
    std::vector<std::pair<size_t, size_t>> marks;  // byte ranges to blank
    size_t start = a;
    for (size_t i = a; i <= b;) {
        size_t next = i;
        if (i < b && !is_edge_separator(next_utf8_char(t, next))) {
            i = next;
            continue;
        }
        size_t pa = start, pb = i;
        trim_bounds(t, pa, pb);
        if (pb > pa) {
            const std::optional<std::pair<size_t, size_t>> q = quoted_ends(std::string_view(t).substr(pa, pb - pa));
            if (!q) return false;
            marks.emplace_back(pa, q->first);
            marks.emplace_back(pb - q->second, q->second);
        }
        if (i == b) break;
        start = i = next;
    }
    if (marks.empty()) return false;
    for (const auto& [at, size] : marks)
        for (size_t k = 0; k < size; ++k) t[at + k] = ' ';
    return true;
}

// The list without its punctuation as a whole, or a refusal.
struct ListMarks {
    std::optional<std::string> text;  // none when nothing was taken off
    std::string refusal;
};

// Whether an entry of an edge list is a phrase of the table of
// solver/list_phrases.h other than a lone joiner: that the list goes on
// ("et cetera", "y m\u00e1s", "and ETC."), joins two items ("that is") or
// introduces the list ("the edges"). Any case, stops and brackets.
bool is_phrase_entry(std::string_view entry) {
    const std::optional<ListPhraseKind> kind = list_phrase_kind(entry);
    return kind && *kind != ListPhraseKind::Joiner;
}

// The refusal of a list whose end is words about it, or empty: its last
// entries are phrases of is_phrase_entry ("1 2, 2 3, y m\u00e1s", "1-2,
// 2-3, that is"). (A phrase glued to a name is refused where the names are
// read, wherever it stands: GluedNames.) `end` is the list without the
// brackets, quotes, blanks and separators after its last entry.
std::string goes_on_refusal(const InputSpec& spec, const EdgeNotation& notation, std::string_view end) {
    // The entries at the end, as typed, while each is such a phrase.
    size_t from = end.size();
    size_t words_from = std::string_view::npos;
    while (from > 0) {
        size_t start = from;
        while (start > 0) {
            const size_t previous = start - last_utf8_size(end.substr(0, start));
            size_t next = previous;
            if (is_edge_separator(next_utf8_char(end, next))) break;
            start = previous;
        }
        std::string_view entry = end.substr(start, from - start);
        // The list's opening bracket before a lone phrase: "[etc.]".
        if (start == 0)
            while (!entry.empty() && (entry[0] == '[' || entry[0] == '(' || entry[0] == '{')) entry.remove_prefix(1);
        if (!is_phrase_entry(entry)) break;
        words_from = start;
        if (start == 0) break;
        from = start - last_utf8_size(end.substr(0, start));
    }
    // Words alone are no list of edges: the grammar refuses them as it reads them.
    if (words_from != std::string_view::npos && words_from > 0) {
        // The words without a bracket they open that `end` left its closing
        // bracket out of: "(and so on)" is quoted "and so on".
        std::string_view words = trim_white_space(end.substr(words_from));
        const auto type = [](char32_t c) { return c <= 0x10FFFF ? u_charType(static_cast<UChar32>(c)) : 0; };
        size_t first = 0;
        if (!words.empty() && type(next_utf8_char(words, first)) == U_START_PUNCTUATION) {
            bool closed = false;
            for (size_t i = first; i < words.size();) closed = closed || type(next_utf8_char(words, i)) == U_END_PUNCTUATION;
            if (!closed) words = trim_white_space(words.substr(first));
        }
        return words_after_refusal(spec, notation, std::string(words));
    }
    return {};
}

ListMarks take_off_list_marks(const InputSpec& spec, std::string_view text, const TextBytes& bytes,
                               const EdgeNotation& notation) {
    ListMarks out;
    // What the list ends with, past closing brackets, quotes and separators.
    std::string_view end = text;
    while (!end.empty()) {
        const size_t size = last_utf8_size(end);
        size_t at = end.size() - size;
        const char32_t c = next_utf8_char(end, at);
        if (!(is_white_space_char(c) || is_edge_separator(c) || is_quotation_mark(c) || c == ']' || c == ')' ||
              c == '}' || c == 0xFF3D || c == 0xFF09 || c == 0xFF5D))
            break;
        end.remove_suffix(size);
    }
    // Stops with blanks between them, ". . .", go on as "..." does.
    size_t spaced = end.size(), spaced_dots = 0;
    while (spaced > 0 && (end[spaced - 1] == '.' || end[spaced - 1] == ' ' || end[spaced - 1] == '\t')) {
        spaced_dots += end[spaced - 1] == '.' ? 1 : 0;
        --spaced;
    }
    const std::string_view spaced_mark = trim_white_space(end.substr(spaced));
    for (const std::string_view more : {std::string_view("\u2026"), std::string_view("..."), std::string_view("etc."),
                                        std::string_view(". . .")}) {
        if (more == ". . ." ? spaced_dots < 3 : !end.ends_with(more)) continue;
        std::string_view mark = more;
        if (more == "...") {
            size_t dots = 0;
            while (dots < end.size() && end[end.size() - 1 - dots] == '.') ++dots;
            mark = end.substr(end.size() - dots);
        } else if (more == ". . .") {
            mark = spaced_mark;
        }
        // The last edge as written, with the mark.
        size_t from = end.size();
        while (from > 0) {
            const size_t previous = from - last_utf8_size(end.substr(0, from));
            size_t next = previous;
            if (is_edge_separator(next_utf8_char(end, next))) break;
            from = previous;
        }
        out.refusal = who_prefix(spec) + "cannot read the end of the list " +
                      quoted_for_message(trim_white_space(end.substr(from))) + ": " + quoted_for_message(mark) +
                      " says the list goes on; write every edge of the graph, as in '1-2, 2-3, 3-1'";
        return out;
    }
    if (std::string refusal = goes_on_refusal(spec, notation, end); !refusal.empty()) {
        out.refusal = std::move(refusal);
        return out;
    }
    // Without a quotation mark or a final mark nothing is taken off, and
    // the text is not copied.
    if (bytes.ascii && !bytes.quote && !text.ends_with('?') && !text.ends_with('!')) return out;
    std::string t(text);
    bool changed = false;
    // A final question or exclamation mark.
    if (t.ends_with('?') || t.ends_with('!')) {
        t.pop_back();
        changed = true;
    }
    const auto trimmed = [&](size_t& a, size_t& b) {
        a = 0;
        b = t.size();
        trim_bounds(t, a, b);
    };
    size_t a = 0, b = 0;
    trimmed(a, b);
    // Quotes around every edge, inside the list's brackets or not.
    const auto every_edge = [&] {
        const std::pair<size_t, size_t> br = enclosing_bracket_sizes(std::string_view(t).substr(a, b - a));
        return unquote_every_edge(t, a + br.first, b - br.second);
    };
    if (every_edge()) {
        changed = true;
    } else if (const std::optional<std::pair<size_t, size_t>> q = quoted_ends(std::string_view(t).substr(a, b - a))) {
        // Quotes around the whole list, and perhaps around every edge inside.
        for (size_t k = 0; k < q->first; ++k) t[a + k] = ' ';
        for (size_t k = 0; k < q->second; ++k) t[b - 1 - k] = ' ';
        changed = true;
        trimmed(a, b);
        every_edge();
    }
    if (changed) out.text = std::move(t);
    return out;
}

EdgeTextItems edge_items_from_text(const InputSpec& spec, const EdgeNotation& notation, std::string_view raw) {
    EdgeTextItems out;
    std::string_view text = trim_white_space(raw);
    if (text.size() > kMaxEdgeTextChars) {
        if (const size_t chars = char_count(text); chars > kMaxEdgeTextChars) {
            out.refusal = who_prefix(spec) + "the edge list is too long: at most " +
                          std::to_string(kMaxEdgeTextChars) + " characters, got " + std::to_string(chars);
            return out;
        }
    }
    // The bytes of the text as typed; what is read below is it, or it with
    // some bytes blanked out or taken off.
    const TextBytes bytes = text_bytes(text);
    ListMarks marks = take_off_list_marks(spec, text, bytes, notation);
    if (!marks.refusal.empty()) {
        out.refusal = std::move(marks.refusal);
        return out;
    }
    TypedText typed;
    if (marks.text) {
        out.unmarked = std::make_unique<std::string>(std::move(*marks.text));
        typed.typed = text;
        typed.unmarked = *out.unmarked;
        text = trim_white_space(*out.unmarked);
    }
    // Names are read as they are shown: a control or a direction control
    // refuses the edge that holds it. What draws nothing stays in the name
    // it touches ("\u0915\u094d\u200d\u0937" is no "\u0915\u094d\u0937"),
    // and names that differ only in it are refused, as their identity says;
    // what touches no name ("A-B,\u200b B-C") is dropped.
    // Checks that read no list mark quote the text as typed.
    const auto as_typed = [&] { return typed.typed.empty() ? text : typed.typed; };
    if (std::optional<std::string> refused = bytes.plain ? std::nullopt : refused_char_in(spec, as_typed())) {
        out.refusal = std::move(*refused);
        return out;
    }
    if (!bytes.ascii && has_silent_chars(text)) {
        std::string kept = without_loose_silent_chars(text);
        if (kept.size() != text.size()) {
            out.shown = std::make_unique<std::string>(std::move(kept));
            text = trim_white_space(*out.shown);
            typed = {};  // the offsets differ from here on: the pieces are quoted as read
        }
    }
    // Punctuation and digits the list cannot read as written are refused
    // before they can end up inside a name.
    if (!bytes.ascii) {
        if (std::optional<std::string> refused = foreign_punctuation_in(spec, as_typed())) {
            out.refusal = std::move(*refused);
            return out;
        }
        if (std::optional<std::string> refused = mixed_digit_scripts(spec, as_typed())) {
            out.refusal = std::move(*refused);
            return out;
        }
    }
    // The text as written, before its punctuation is blanked out, for the
    // messages (kept alive while the pieces are read).
    std::unique_ptr<std::string> unblanked_holder;
    std::string_view unblanked;
    size_t unblanked_offset = 0;  // where `text` starts in it
    if ((!bytes.ascii || bytes.stop_or_bracket) && may_hold_punctuation(text)) {
        auto plain = std::make_unique<std::string>(text);
        if (!typed.typed.empty()) {
            typed.copy = *plain;
            typed.shift = static_cast<size_t>(text.data() - typed.unmarked.data());
        }
        if (std::string refusal = drop_edge_punctuation(spec, notation, *plain); !refusal.empty()) {
            out.refusal = std::move(refusal);
            return out;
        }
        unblanked_holder = std::move(out.shown);
        unblanked = text;
        out.shown = std::move(plain);
        text = trim_white_space(*out.shown);
        unblanked_offset = static_cast<size_t>(text.data() - out.shown->data());
    }
    // An edge of `text` as written: with the stops and brackets around it
    // that were read as punctuation ("3-1.)").
    size_t cursor = 0;
    // Where list marks were taken off, the edge as it stands in `text`, which
    // `typed` widens over them.
    const auto as_written = [&](std::string_view piece, std::string_view trimmed) {
        if (unblanked.empty() && typed.typed.empty()) return trimmed;
        const size_t at = text.find(piece, cursor);
        if (at == std::string_view::npos) return trimmed;
        cursor = at + piece.size();
        const size_t from = at + static_cast<size_t>(trimmed.data() - piece.data());
        if (unblanked.empty()) return text.substr(from, trimmed.size());
        return edge_holding(unblanked, unblanked_offset + from);
    };
    // A text that the byte reader reads whole has no more pieces than edges.
    // A piece of `text` as typed: the whole edge, with the stops and brackets
    // read as punctuation and the list's marks.
    const auto typed_piece = [&](std::string_view piece) {
        if (!unblanked.empty() && piece.data() >= text.data() && piece.data() + piece.size() <= text.data() + text.size())
            piece = edge_holding(unblanked, unblanked_offset + static_cast<size_t>(piece.data() - text.data()));
        return typed.of(piece);
    };
    // An edge is never empty: ", 1-2", "1-2,, 2-3", "3-1;;" are refused,
    // naming the separator, once the edges are read and no edge is refused
    // for what it holds ("3-4, I think," names the words first).
    // Read only where no other refusal comes first, so a list refused
    // early is not scanned again.
    const auto empty_entry = [&] { return empty_entry_refusal(text, input_name(spec), "edge"); };
    if (read_plain_edge_text(spec, notation, text, kMaxGraphEdges, typed_piece, bytes, out)) {
        out.plain = true;
        // Only a piece of white space can be an empty entry.
        if (out.refusal.empty() && out.plain_empty_piece) out.refusal = empty_entry();
        return out;
    }
    out.plain_edges.clear();
    out.plain_edges.shrink_to_fit();
    out.plain_weights.clear();
    out.plain_names.clear();
    out.plain_names_complete = false;
    out.plain_bad_name.reset();
    // The pieces are counted before the text is split, the vertices while
    // the pieces are read.
    if (const size_t pieces = edge_piece_count(text); pieces > kMaxGraphEdges) {
        out.refusal = too_many_edges(spec, pieces);
        return out;
    }
    const PyResult sep = re_compile(kEdgeSeparator, 0);
    const PyResult dash = re_compile(kDashEdge, 0);
    const PyResult blank = re_compile(kBlankEdge, 0);
    if (!sep.ok() || !dash.ok() || !blank.ok()) {
        out.module_failed = true;
        return out;
    }
    const PyResult pieces = re_split(sep.value().as_pattern(), text, 0);
    if (!pieces.ok() || !pieces.value().is_list()) {
        out.module_failed = true;
        return out;
    }
    RunTogether run_together;
    TrailingEntries trailing;
    VertexLimit limit;
    EdgeWritings writings;
    GluedNames glued;
    // A bracket at a name's end is refused once every piece is read, after
    // the edges run together, whose refusal says more.
    std::optional<std::string> loose_bracket;
    VertexNames vertices;  // views into the pieces, which stay until the end
    std::unordered_map<std::string_view, NamePhrase> phrases;  // of each distinct name
    const auto phrase_of = [&](std::string_view name) -> const NamePhrase& {
        const auto [at, fresh] = phrases.try_emplace(name);
        if (fresh) {
            at->second = list_name_facts(name);
            if (at->second.glued) glued.note(name, *at->second.glued);
        }
        return at->second;
    };
    const std::vector<PyValue>& piece_values = pieces.value().as_list().items;
    size_t last_piece = 0;  // the last piece that holds more than white space
    for (size_t k = 0; k < piece_values.size(); ++k)
        if (piece_values[k].is_str() && !trim_white_space(piece_values[k].str_view()).empty()) last_piece = k;
    for (size_t piece_at = 0; piece_at < piece_values.size(); ++piece_at) {
        const PyValue& piece = piece_values[piece_at];
        if (!piece.is_str()) continue;
        const std::string_view p = piece.str_view();
        const std::string_view trimmed = trim_white_space(p);
        if (trimmed.empty()) continue;
        // The edge as typed, for the messages.
        const std::string_view written = typed.of(as_written(p, trimmed));
        const auto words_here = [&] {
            const bool before = out.items.empty(), after = piece_at == last_piece;
            return words_refusal(spec, notation, written,
                                 before ? (after ? WordsPlace::Alone : WordsPlace::Before)
                                        : (after ? WordsPlace::After : WordsPlace::Between));
        };
        if (reversed_arrow_at(trimmed) != std::string_view::npos) {
            out.refusal = reversed_arrow(spec, notation, trimmed, written);
            return out;
        }
        // The edge with minus signs, unless that is what was typed ("3-\u22121"
        // read as typed is an edge; advice never repeats the text).
        std::string negative = with_minus_signs(trimmed);
        if (negative == written) negative.clear();
        const std::string cannot_read =
            who_prefix(spec) + "cannot read the edge " + quoted_for_message(written) + "; write " +
            (negative.empty() ? std::string(notation.forms)
                              : quoted_for_message(negative) + ": a negative vertex takes the minus sign '\u2212'");
        PyResult m = re_match_at(dash.value().as_pattern(), "fullmatch", piece, 0);
        bool dash_read = true;
        if (m.ok() && m.value().is_none()) {
            dash_read = false;
            m = re_match_at(blank.value().as_pattern(), "fullmatch", piece, 0);
        }
        if (!m.ok()) {
            out.module_failed = true;
            return out;
        }
        if (m.value().is_none()) {
            out.refusal = is_phrase_entry(trimmed) ? words_here() : cannot_read;
            return out;
        }
        const PyMatch& match = m.value().as_match();
        const bool by_dash = dash_read;
        // The names as views into the piece, which outlives the match.
        const auto name = [&](size_t g) { return p.substr(match.spans[g].start, match.spans[g].end - match.spans[g].start); };
        if (ends_in_angle(name(1)) || ends_in_angle(name(2))) {
            out.refusal = reversed_arrow(spec, notation, trimmed, written);
            return out;
        }
        if (by_dash) {
            const size_t end1 = match.spans[1].end, start2 = match.spans[2].start;
            if (dash_may_be_sign(p.substr(end1, start2 - end1), name(2))) {
                out.refusal = sign_doubt_refusal(spec, written, name(1), name(2));
                return out;
            }
            const std::string_view weight =
                match.group_count() >= 3 && match.spans[3].present()
                    ? p.substr(match.spans[3].start, match.spans[3].end - match.spans[3].start)
                    : std::string_view();
            if (std::optional<std::string> refusal =
                    mark_run_into_name(spec, notation, written, name(1), name(2), weight)) {
                out.refusal = std::move(*refusal);
                return out;
            }
        }
        if (edge_is_phrase(written, name(1), name(2), by_dash, phrase_of(name(1)), phrase_of(name(2)))) {
            out.refusal = words_here();
            return out;
        }
        if (!loose_bracket)
            loose_bracket = loose_bracket_refusal(spec, notation, written, name(1), name(2));
        const uint8_t w = TrailingEntries::writing(name(1), name(2), by_dash);
        const bool first_known = vertices.add(name(1));
        const bool second_known = vertices.add(name(2));
        if (!limit.still_open(trailing, w, first_known && second_known)) {
            out.refusal = too_many_vertices(spec);
            return out;
        }
        std::vector<InputValue> item;
        for (size_t g = 1; g <= match.group_count(); ++g)
            if (match.spans[g].present()) item.push_back(InputValue::text(std::string(match.group_text(g))));
        if (!by_dash && !run_together.settled()) {
            bool is_edge[2] = {false, false};
            for (size_t g = 0; g < 2; ++g) {
                const PyResult name_match =
                    re_match_at(dash.value().as_pattern(), "fullmatch", py_str_from(item[g].as_text()), 0);
                if (!name_match.ok()) {
                    out.module_failed = true;
                    return out;
                }
                is_edge[g] = !name_match.value().is_none();
            }
            run_together.note(spec, notation, written, item[0].as_text(), item[1].as_text(),
                              item.size() > 2 ? std::string_view(item[2].as_text()) : std::string_view(), is_edge[0],
                              is_edge[1]);
        }
        trailing.note(w, written);
        writings.note(by_dash, written);
        out.marked = by_dash;
        out.items.push_back(std::move(item));
    }
    const std::optional<size_t> words = trailing.words_from(
        [&](size_t k, int side) { return trim_white_space(out.items[k][static_cast<size_t>(side)].as_text()); });
    if (limit.refused(words)) out.refusal = too_many_vertices(spec);
    else if (std::optional<std::string> refusal = glued.refusal(spec, notation)) out.refusal = std::move(*refusal);
    else if (std::optional<std::string> refusal = run_together.refusal()) out.refusal = std::move(*refusal);
    else if (words) out.refusal = trailing.refusal(spec, notation, *words, [](std::string_view w) { return w; });
    else if (std::optional<std::string> refusal = writings.refusal(spec, notation)) out.refusal = std::move(*refusal);
    else if (loose_bracket) out.refusal = std::move(*loose_bracket);
    else if (std::string empty = empty_entry(); !empty.empty()) out.refusal = std::move(empty);
    return out;
}

// The edges the byte reader found, their weights read in the edges' order:
// refused or kept exactly as the items of the pattern module are below (the
// names are already trimmed and never empty).
CoerceAnswer edges_of_words(const InputSpec& spec, EdgeTextItems& read) {
    CoercedInput::Edges edges = std::move(read.plain_edges);
    const std::vector<std::pair<size_t, std::string_view>>& weights = read.plain_weights;
    // The reader looked at each distinct name once: the first name that
    // breaks the grammar is the one names_refusal would find.
    if (const std::optional<size_t> bad = read.plain_bad_name) {
        const Edge& e = edges[*bad / 2];
        if (std::optional<std::string> refusal = name_refusal(spec, *bad % 2 == 0 ? e.first : e.second))
            return CoerceAnswer::refuse(*refusal);
    }
    if (std::optional<std::string> refusal =
            identity_refusal(spec, edges, read.plain_names_complete ? &read.plain_names : nullptr))
        return CoerceAnswer::refuse(*refusal);
    for (const auto& [at, text] : weights) {
        const TextResult<double> n = input_to_number(InputValue::text(std::string(text)), input_name(spec));
        if (!n.ok()) return CoerceAnswer::refuse(n.error());
        edges[at].weight = n.value();
    }
    if (!weights.empty() && weights.size() != edges.size())
        return CoerceAnswer::refuse(who_prefix(spec) + "give a weight for every edge or for none");
    const std::string m = count_message(spec, edges.size());
    if (!m.empty()) return CoerceAnswer::refuse(m);
    return CoerceAnswer::of(CoercedInput::from_edges(std::move(edges)));
}

// The edges of an input. `marked`, for a text: set to whether its edges
// are written with a mark between their names ("1-2", "1->2"), not a blank.
CoerceAnswer coerce_edges_of(const InputSpec& spec, const InputValue& v, bool directed, bool* marked) {
    std::vector<std::vector<InputValue>> items;
    if (v.kind() == InputValue::Kind::Text) {
        EdgeTextItems read = edge_items_from_text(spec, edge_notation(spec, directed), v.as_text());
        if (marked != nullptr) *marked = read.marked;
        if (read.module_failed) return CoerceAnswer::wrong_form();
        if (!read.refusal.empty()) return CoerceAnswer::refuse(read.refusal);
        if (read.plain) return edges_of_words(spec, read);
        items = std::move(read.items);
    } else {
        // Counted before any edge is read, as a text is.
        const bool listed = v.kind() == InputValue::Kind::Array || v.kind() == InputValue::Kind::Object;
        if (listed && v.as_json().size() > kMaxGraphEdges)
            return CoerceAnswer::refuse(too_many_edges(spec, v.as_json().size()));
        if (listed && spec.max_length && v.as_json().size() > *spec.max_length)
            return CoerceAnswer::refuse(count_message(spec, v.as_json().size()));
        std::optional<std::vector<InputValue>> list = json_to_input_list(v);
        if (!list) return CoerceAnswer::wrong_form();
        // The text entries write their edges one way, as a text's edges do.
        EdgeWritings writings;
        for (const InputValue& e : *list) {
            // A text entry is one edge written as a text writes it, "1-2" or
            // "A B 4", read by the same grammar, never by its characters.
            if (e.kind() == InputValue::Kind::Text) {
                InputSpec one = spec;
                one.min_length.reset();
                one.max_length.reset();
                bool text_marked = false;
                const CoerceAnswer read = coerce_edges_of(one, e, directed, &text_marked);
                if (!read.value) return read;
                writings.note(text_marked, e.as_text());
                const CoercedInput::Edges& got = read.value->as_edges();
                if (got.size() != 1)
                    return CoerceAnswer::refuse(who_prefix(spec) + "the entry " + quoted_for_message(e.as_text()) +
                                                " holds " + std::to_string(got.size()) +
                                                " edges; give one edge in each entry, as in [\"A-B\", \"B-C\"]");
                std::vector<InputValue> item{InputValue::text(got[0].first), InputValue::text(got[0].second)};
                if (got[0].weight) item.push_back(InputValue::floating(*got[0].weight));
                items.push_back(std::move(item));
                continue;
            }
            std::optional<std::vector<InputValue>> item = edge_element_items(e);
            if (!item) return CoerceAnswer::wrong_form();
            items.push_back(std::move(*item));
        }
        if (std::optional<std::string> refusal = writings.refusal(spec, edge_notation(spec, directed)))
            return CoerceAnswer::refuse(*refusal);
    }
    CoercedInput::Edges edges;
    size_t weighted = 0;
    for (const std::vector<InputValue>& item : items) {
        if (item.size() < 2 || item.size() > 3)
            return CoerceAnswer::refuse(who_prefix(spec) + "each edge is (u, v) or (u, v, weight); got " +
                                        edge_item_text(item));
        Edge e;
        // Names written alike are one vertex: in NFC ("e\u0301" and "\u00e9"
        // are one), with what draws nothing kept (identity_refusal refuses
        // names that differ only in it).
        for (size_t k = 0; k < 2; ++k)
            if (item[k].kind() == InputValue::Kind::Text)
                if (const std::optional<char32_t> bad = first_refused_char(item[k].as_text()))
                    return CoerceAnswer::refuse(who_prefix(spec) + "cannot read the name " + input_value_repr(item[k]) +
                                                ": it holds " + refused_char_text(*bad));
        std::string refusal;
        std::optional<std::string> first = number_vertex_name(spec, item[0], refusal);
        std::optional<std::string> second = first ? number_vertex_name(spec, item[1], refusal) : std::nullopt;
        if (!second) return CoerceAnswer::refuse(refusal);
        // What draws nothing at a name's ends is a blank there, as in a text.
        const auto blank = [](char32_t c) { return is_white_space_char(c) || is_silent_char(c); };
        e.first = nfc_text(trim_chars(*first, blank));
        e.second = nfc_text(trim_chars(*second, blank));
        if (e.first.empty() || e.second.empty())
            return CoerceAnswer::refuse(who_prefix(spec) + "an edge needs two node names; got " + edge_item_text(item));
        weighted += item.size() == 3 ? 1 : 0;
        edges.push_back(std::move(e));
    }
    // The names are judged before the weights, as edges_of_words judges a
    // text of plain bytes: one text gets one message, whichever reader
    // reads it.
    if (v.kind() == InputValue::Kind::Text)
        if (std::optional<std::string> refusal = names_refusal(spec, edges)) return CoerceAnswer::refuse(*refusal);
    if (v.kind() != InputValue::Kind::Text) {
        // A list naming more vertices than any graph has is refused as a
        // text is, before the names are told apart.
        VertexNames vertices;
        for (const Edge& e : edges)
            if (!vertices.add(e.first) || !vertices.add(e.second)) return CoerceAnswer::refuse(too_many_vertices(spec));
    }
    // The names of a JSON list write their digits in one script too ("\uff11"
    // and "1" would be two vertices); a text was looked at as a whole.
    if (v.kind() != InputValue::Kind::Text) {
        std::vector<std::string_view> names;
        for (const Edge& e : edges) {
            names.push_back(e.first);
            names.push_back(e.second);
        }
        if (const std::optional<OddDigit> odd = odd_digit(names))
            return CoerceAnswer::refuse(who_prefix(spec) + "cannot read the name " +
                                        quoted_for_message(names[odd->text]) +
                                        odd_digit_clause(*odd, names[odd->text]));
    }
    if (std::optional<std::string> refusal = identity_refusal(spec, edges)) return CoerceAnswer::refuse(*refusal);
    for (size_t k = 0; k < items.size(); ++k) {
        if (items[k].size() != 3) continue;
        const TextResult<double> w = input_to_number(items[k][2], input_name(spec));
        if (!w.ok()) return CoerceAnswer::refuse(w.error());
        edges[k].weight = w.value();
    }
    if (weighted != 0 && weighted != edges.size())
        return CoerceAnswer::refuse(who_prefix(spec) + "give a weight for every edge or for none");
    const std::string m = count_message(spec, edges.size());
    if (!m.empty()) return CoerceAnswer::refuse(m);
    return CoerceAnswer::of(CoercedInput::from_edges(std::move(edges)));
}

}  // namespace

CoerceAnswer coerce_edges(const InputSpec& spec, const InputValue& v, bool directed) {
    return coerce_edges_of(spec, v, directed, nullptr);
}

}  // namespace ze
