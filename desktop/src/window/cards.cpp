#include "window/cards.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include <imgui_internal.h>

#include "base/utf8.h"
#include "core/line_breaks.h"
#include "core/reading_order.h"
#include "figures/texts.h"
#include "solver/coerce.h"
#include "window/fonts.h"
#include "window/text_box.h"

namespace velmora {

std::string meaning_text(std::string_view meaning) { return ze::math_text(meaning); }

namespace {

struct OpenFrame {
    ImGuiID id;
    float margin_y;
};
std::vector<OpenFrame> open_frames;

}  // namespace

namespace {

std::vector<CardTextShown>* recording = nullptr;
std::string recording_card;

}  // namespace

CardTextRecord::CardTextRecord(std::vector<CardTextShown>* list, std::string card)
    : previous_list_(recording), previous_card_(std::move(recording_card)) {
    recording = list;
    recording_card = std::move(card);
}

CardTextRecord::CardTextRecord(std::string card) : CardTextRecord(recording, std::move(card)) {}

CardTextRecord::~CardTextRecord() {
    recording = previous_list_;
    recording_card = std::move(previous_card_);
}

void record_card_text(std::string_view text, float scale, bool cut) {
    if (recording == nullptr) return;
    const ImRect& work = ImGui::GetCurrentWindow()->WorkRect;
    CardTextShown shown;
    shown.text = std::string(text);
    shown.min = ImGui::GetItemRectMin();
    shown.max = ImGui::GetItemRectMax();
    shown.room_min = work.Min;
    shown.room_max = work.Max;
    shown.scale = scale;
    shown.cut = cut;
    record_card_text(std::move(shown));
}

void record_card_text(CardTextShown shown) {
    if (recording == nullptr) return;
    shown.card = recording_card;
    recording->push_back(std::move(shown));
}

FrameStyle card_style(const Palette& palette) {
    return FrameStyle{palette.surface, palette.border, ImVec2(16.0f, 16.0f), 10.0f};
}

void begin_frame(const char* id, const FrameStyle& style, float width) {
    const float s = ui_scale();
    const ImGuiID key = ImGui::GetID(id);
    const float measured = ImGui::GetStateStorage()->GetFloat(key, -1.0f);
    const float height = measured >= 0.0f ? measured : 2.0f * style.margin.y * s + 1.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(style.margin.x * s, style.margin.y * s));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, style.radius * s);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, style.stroke ? 1.0f * s : 0.0f);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, imgui_colour_vec(style.fill));
    ImGui::PushStyleColor(ImGuiCol_Border, imgui_colour_vec(style.stroke.value_or(style.fill)));
    // Named after `id` (ImGui names it "parent/id_XXXXXXXX"), so that a
    // test can tell the boxes apart.
    ImGui::BeginChild(id, ImVec2(width, height), style.stroke.has_value(),
                      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar |
                          ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    // ImGui hides a child that lies wholly outside the visible area and
    // skips its items, which would measure the box as empty: a card above
    // or below the view would shrink, the page would lose length and the
    // scroll position would jump. Its items are laid out anyway (and
    // clipped, as everything outside the view is).
    ImGuiWindow* box = ImGui::GetCurrentWindow();
    if (box->SkipItems && box->ParentWindow != nullptr && !box->ParentWindow->SkipItems) box->SkipItems = false;
    open_frames.push_back(OpenFrame{key, style.margin.y * s});
}

void end_frame() {
    const OpenFrame frame = open_frames.back();
    open_frames.pop_back();
    // The cursor stands one item spacing below the last item.
    const float height = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + frame.margin_y;
    const float top = ImGui::GetWindowPos().y;
    ImGui::EndChild();
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const float stored = storage.GetFloat(frame.id, -1.0f);
    // ImGui puts each item's end on a whole pixel by truncating, which
    // rounds up instead of down above the screen's top edge: a box scrolled
    // partly out at the top measures up to a pixel more per line of text
    // there. Such a measurement replaces the last one only when it differs
    // by more than that, so scrolling leaves the page's length alone.
    if (stored >= 0.0f && top < 0.0f && std::abs(height - stored) <= std::ceil(-top / 18.0f) + 1.0f) return;
    storage.SetFloat(frame.id, height);
}

void space(float points) { ImGui::Dummy(ImVec2(0.0f, points * ui_scale())); }

std::string cut_for_display(std::string_view text, size_t limit) {
    size_t i = 0, count = 0;
    while (i < text.size() && count < limit) {
        ze::next_utf8_char(text, i);
        ++count;
    }
    if (i >= text.size()) return std::string(text);
    return std::string(text.substr(0, i)) + " \xE2\x80\xA6";
}

std::string bounds_held(std::string_view text) {
    std::vector<std::string_view> words;
    for (size_t at = 0;;) {
        const size_t blank = text.find(' ', at);
        words.push_back(text.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at));
        if (blank == std::string_view::npos) break;
        at = blank + 1;
    }
    const auto relation = [&](size_t k) {
        static constexpr std::string_view signs[] = {"\xE2\x89\xA4", "<", "\xE2\x89\xA5", ">", "=", "\xE2\x89\xA0"};
        return k < words.size() && std::find(std::begin(signs), std::end(signs), words[k]) != std::end(signs);
    };
    // A name: a letter first, then letters, digits, "_" or any character
    // beyond ASCII (subscripts); "x₁", "lower".
    const auto name = [&](size_t k, bool comma) {
        if (k >= words.size()) return false;
        std::string_view word = words[k];
        if (comma != word.ends_with(",")) return false;
        if (comma) word.remove_suffix(1);
        const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
        if (word.empty() || (ascii(word[0]) && !std::isalpha(static_cast<unsigned char>(word[0])))) return false;
        for (const char c : word)
            if (ascii(c) && !std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        return true;
    };
    const auto words_are = [&](size_t k, std::string_view a, std::string_view b) {
        return k + 1 < words.size() && words[k] == a && words[k + 1] == b;
    };
    std::string out(words[0]);
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        bool held = relation(i) || relation(i + 1) || words_are(i, "at", "most") || words_are(i, "at", "least") ||
                    (i > 0 && (words_are(i - 1, "at", "most") || words_are(i - 1, "at", "least")));
        if (!held && name(i, true)) {
            // Names listed between two relations: "≤ x, k, m ≤".
            size_t first = i, last = i + 1;
            while (first > 0 && name(first - 1, true)) --first;
            while (name(last, true)) ++last;
            held = first > 0 && relation(first - 1) && name(last, false) && relation(last + 1);
        }
        out += held ? "\xC2\xA0" : " ";
        out += words[i + 1];
    }
    return out;
}

namespace {

// A paragraph cut into the pieces no line end parts: each the blanks a
// line end before it drops, then its word; with the width of each.
struct Piece {
    size_t begin, word, end;  // blanks [begin, word), word [word, end)
    float blanks_width, word_width;
};

// The width in the current font of each byte offset's head of `text` (at
// character bounds), as ImGui adds its characters' advances.
std::vector<float> head_widths(std::string_view text) {
    const ImFont* font = ImGui::GetFont();
    const float scale = font->FontSize > 0.0f ? ImGui::GetFontSize() / font->FontSize : 1.0f;
    std::vector<float> widths(text.size() + 1, 0.0f);
    float x = 0.0f;
    for (size_t i = 0; i < text.size();) {
        // ASCII, most of any text and every digit, without decoding.
        if (const auto b = static_cast<unsigned char>(text[i]); b < 0x80) {
            x += font->GetCharAdvance(static_cast<ImWchar>(b)) * scale;
            widths[++i] = x;
            continue;
        }
        const size_t start = i;
        const char32_t c = ze::next_utf8_char(text, i);
        x += (c <= 0xFFFF ? font->GetCharAdvance(static_cast<ImWchar>(c)) : font->FallbackAdvanceX) * scale;
        for (size_t k = start + 1; k <= i; ++k) widths[k] = x;
    }
    return widths;
}

std::vector<Piece> paragraph_pieces(std::string_view text, const std::vector<float>& widths) {
    std::vector<Piece> pieces;
    size_t begin = 0;
    const auto close = [&](size_t end) {
        size_t word = begin;
        while (word < end) {
            size_t next = word;
            if (!is_wrap_blank(ze::next_utf8_char(text, next)) || begin == 0) break;
            word = next;
        }
        pieces.push_back(Piece{begin, word, end, widths[word] - widths[begin], widths[end] - widths[word]});
        begin = end;
    };
    // may_break_before is asked only where it can say yes: before a blank,
    // or after a punctuation mark (a long run of digits passes quickly).
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const char32_t c = b < 0x80 ? text[i++] : ze::next_utf8_char(text, i);
        if (i >= text.size()) break;
        const auto next = static_cast<unsigned char>(text[i]);
        const bool mark = c == '.' || c == ',' || c == ';' || c == '!' || c == '?' || c == '"';
        if ((mark || next == ' ' || next == '\t' || next == 0xE3) && may_break_before(text, i)) close(i);
    }
    close(text.size());
    return pieces;
}

}  // namespace

LabelLines label_lines(std::string_view text, float width) {
    LabelLines out;
    for (size_t at = 0;;) {
        const size_t newline = text.find('\n', at);
        const std::string_view paragraph =
            text.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        ReadingOrder order(paragraph);
        out.reordered = out.reordered || order.mixed();
        const std::string_view t = order.text();
        const std::vector<float> widths = head_widths(t);
        const auto span = [&](size_t a, size_t b) { return widths[b] - widths[a]; };
        size_t line_begin = 0, line_end = 0;
        bool open = false;  // a line is started
        const auto emit = [&](size_t a, size_t b) {
            std::string line = order.line(a, b);
            out.read += line;
            out.lines.push_back(std::move(line));
            out.widest = std::max(out.widest, span(a, b));
        };
        for (const Piece& piece : paragraph_pieces(t, widths)) {
            if (open && (width <= 0.0f || span(line_begin, line_end) + piece.blanks_width + piece.word_width <= width)) {
                line_end = piece.end;
                continue;
            }
            if (open) {
                emit(line_begin, line_end);
                out.read += t.substr(piece.begin, piece.word - piece.begin);
            }
            // A new line from this piece's word; a word wider than a whole
            // line breaks at its last inner blank that fits, else where the
            // line is full (one character at least).
            size_t from = open ? piece.word : piece.begin;
            while (width > 0.0f && span(from, piece.end) > width) {
                // One pass over the characters that fit: the last blank
                // among them, and the end of the last that fits (the first
                // character at least).
                size_t blank = from, full = 0;
                const std::string_view rest = t.substr(from, piece.end - from);
                if (rest.find(' ') == std::string_view::npos && rest.find('\t') == std::string_view::npos &&
                    ze::ascii_prefix_length(rest) == rest.size()) {
                    // A run of ASCII with no blank (digits): the head that
                    // fits found in the widths, which only grow.
                    const auto limit = std::upper_bound(widths.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                                                        widths.begin() + static_cast<std::ptrdiff_t>(piece.end) + 1,
                                                        widths[from] + width);
                    full = std::max(from + 1, static_cast<size_t>(limit - widths.begin()) - 1);
                    emit(from, full);
                    from = full;
                    continue;
                }
                for (size_t i = from; i < piece.end;) {
                    const size_t start = i;
                    const char32_t c = ze::next_utf8_char(t, i);
                    if (start > from && span(from, start) > width) break;
                    // A blank held by the rule or written as a no-break
                    // space parts a piece only here, where nothing else can.
                    if ((is_wrap_blank(c) || c == 0x00A0 || c == 0x202F) && start > from) blank = start;
                    if (full == 0 || span(from, i) <= width) full = i;
                }
                const size_t cut = blank > from ? blank : full;
                size_t resume = full;
                if (blank > from) {
                    resume = blank;
                    ze::next_utf8_char(t, resume);
                }
                emit(from, cut);
                out.read += t.substr(cut, resume - cut);
                from = resume;
            }
            line_begin = from;
            line_end = piece.end;
            open = true;
        }
        if (open) emit(line_begin, line_end);
        else out.lines.emplace_back();
        if (newline == std::string_view::npos) break;
        out.read += '\n';
        at = newline + 1;
    }
    return out;
}

float widest_unbroken(std::string_view text) {
    float widest = 0.0f;
    for (size_t at = 0;;) {
        const size_t newline = text.find('\n', at);
        const ReadingOrder order(text.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at));
        const std::vector<float> widths = head_widths(order.text());
        for (const Piece& piece : paragraph_pieces(order.text(), widths)) widest = std::max(widest, piece.word_width);
        if (newline == std::string_view::npos) break;
        at = newline + 1;
    }
    return widest;
}

void draw_label(std::string_view text) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    ImGuiContext& g = *GImGui;
    const float wrap_pos = window->DC.TextWrapPos;
    const float width = wrap_pos >= 0.0f ? ImGui::CalcWrapWidthForPos(window->DC.CursorPos, wrap_pos) : 0.0f;
    const LabelLines shown = label_lines(text, width);
    // Laid out as ImGui lays out a text item: its lines one font size
    // apart, its width rounded up to a whole pixel; only the lines within
    // the clipping rectangle are drawn (an explanation or a tooltip of
    // thousands of characters).
    const float line_height = g.FontSize;
    const ImVec2 size(std::floor(shown.widest + 0.99999f), line_height * static_cast<float>(shown.lines.size()));
    const ImVec2 at(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
    const ImRect box(at, ImVec2(at.x + size.x, at.y + size.y));
    ImGui::ItemSize(size, 0.0f);
    if (!ImGui::ItemAdd(box, 0)) return;
    // Joined Arabic letters are characters of their own for the atlas.
    if (shown.reordered)
        for (const std::string& line : shown.lines) need_glyphs(line);
    const ImRect& clip = window->ClipRect;
    const bool logging = g.LogEnabled;
    g.LogEnabled = false;
    for (size_t k = 0; k < shown.lines.size(); ++k) {
        const float y = at.y + line_height * static_cast<float>(k);
        if (y + line_height < clip.Min.y) continue;
        if (y > clip.Max.y) break;
        const std::string& line = shown.lines[k];
        ImGui::RenderText(ImVec2(at.x, y), line.data(), line.data() + line.size(), false);
    }
    g.LogEnabled = logging;
    if (logging) ImGui::LogRenderedText(&at, shown.read.data(), shown.read.data() + shown.read.size());
}

void coloured_label(Rgba8 colour, std::string_view text) {
    const std::string shown = label_text(cut_for_display(text));
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(colour));
    ImGui::PushTextWrapPos(0.0f);
    draw_label(shown);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

void styled_label(std::string_view family, float points, Rgba8 colour, std::string_view text) {
    const FontScope font(family, points);
    coloured_label(colour, text);
}

void small_label(Rgba8 colour, std::string_view text) {
    const FontScope font(TextStyle::Small);
    coloured_label(colour, text);
}

namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6";

// ImGui 1.86 measures with the font at the window's scale.
float font_scale() {
    const ImFont* font = ImGui::GetFont();
    return font->FontSize > 0.0f ? ImGui::GetFontSize() / font->FontSize : 1.0f;
}

}  // namespace

std::string fit_to_width(std::string_view text, float width) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (text.find('\n') == std::string_view::npos && ImGui::CalcTextSize(begin, end).x <= width)
        return std::string(text);
    const float room = width - ImGui::CalcTextSize(ellipsis.data(), ellipsis.data() + ellipsis.size()).x;
    const char* stop = begin;
    if (room > 0.0f) ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize(), room, 0.0f, begin, end, &stop);
    // The font stops inside no character, but a newline ends the line.
    std::string_view head(begin, static_cast<size_t>(stop - begin));
    head = head.substr(0, head.find('\n'));
    while (!head.empty() && (head.back() == ' ' || head.back() == '\t')) head.remove_suffix(1);
    return std::string(head) + std::string(ellipsis);
}

std::string fitted_label(Rgba8 colour, std::string_view text, float width) {
    std::string shown = fit_to_width(text, width);
    const std::string drawn = reading_order(shown);
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(colour));
    ImGui::TextUnformatted(drawn.data(), drawn.data() + drawn.size());
    ImGui::PopStyleColor();
    if (shown.size() != text.size() && ImGui::IsItemHovered()) text_tooltip(text);
    return shown;
}

std::vector<std::string> wrap_to_lines(std::string_view text, float width, size_t lines) {
    const auto fits = [width](std::string_view part) {
        return ImGui::CalcTextSize(part.data(), part.data() + part.size()).x <= width;
    };
    const auto skip_blanks = [](std::string_view& part) {
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    };
    std::vector<std::string> out;
    std::string_view rest = text;
    skip_blanks(rest);
    while (out.size() + 1 < lines && !rest.empty()) {
        if (rest.find('\n') == std::string_view::npos && fits(rest)) break;
        // The longest run of whole words of this line's paragraph that fits.
        // A line breaks only at a blank: ImGui's own wrap breaks a word
        // wider than the line inside it ("Diophan" over "tine").
        const std::string_view paragraph = rest.substr(0, rest.find('\n'));
        size_t end = 0;
        for (size_t at = 0; at < paragraph.size();) {
            size_t stop = paragraph.find_first_of(" \t", at);
            if (stop == std::string_view::npos) stop = paragraph.size();
            if (!fits(paragraph.substr(0, stop))) break;
            end = stop;
            at = paragraph.find_first_not_of(" \t", stop);
            if (at == std::string_view::npos) break;
        }
        if (end == 0 && !paragraph.empty()) {
            // A first word wider than the line: that word alone, cut.
            end = std::min(paragraph.find_first_of(" \t"), paragraph.size());
            out.push_back(fit_to_width(paragraph.substr(0, end), width));
        } else {
            std::string_view line = paragraph.substr(0, end);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
            out.emplace_back(line);
        }
        rest.remove_prefix(end);
        skip_blanks(rest);
        if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
        skip_blanks(rest);
    }
    if (!rest.empty() || out.empty()) out.push_back(fit_to_width(rest, width));
    return out;
}

void wrapped_label(Rgba8 colour, std::string_view text, float width, size_t lines) {
    const std::vector<std::string> shown = wrap_to_lines(text, width, lines);
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(colour));
    ImGui::BeginGroup();
    for (const std::string& line : shown) {
        const std::string drawn = reading_order(line);
        ImGui::TextUnformatted(drawn.data(), drawn.data() + drawn.size());
    }
    ImGui::EndGroup();
    ImGui::PopStyleColor();
    // Cut somewhere (a word too wide for its line, or the last line): the
    // whole text on hover.
    const bool cut = std::any_of(shown.begin(), shown.end(), [](const std::string& line) { return line.ends_with(ellipsis); });
    if (cut && ImGui::IsItemHovered()) text_tooltip(text);
}

void text_tooltip(std::string_view text) {
    // 10,000 characters keep the tooltip's vertices within ImGui's 16-bit
    // indices; a caller that has more (a period of a million terms) offers
    // the rest through Copy.
    const std::string capped = label_text(cut_for_display(text, 10000));
    const ImGuiViewport& viewport = *ImGui::GetMainViewport();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 border(style.WindowPadding.x + style.DisplaySafeAreaPadding.x,
                        style.WindowPadding.y + style.DisplaySafeAreaPadding.y);
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), viewport.WorkSize);
    ImGui::BeginTooltip();
    {
        const FontScope body(TextStyle::Body);
        const float wrap =
            std::max(1.0f, std::min(ImGui::GetFontSize() * 35.0f, viewport.WorkSize.x - 2.0f * border.x));
        const float line = ImGui::GetFontSize();
        const int lines = std::max(1, static_cast<int>((viewport.WorkSize.y - 2.0f * border.y) / line) - 1);
        // Walk the lines as ImGui will wrap them; cut after the last that fits.
        const ImFont* font = ImGui::GetFont();
        const char* begin = capped.data();
        const char* end = begin + capped.size();
        const char* at = begin;
        for (int i = 0; i < lines && at < end; ++i) {
            const char* next = font->CalcWordWrapPositionA(font_scale(), at, end, wrap);
            if (next == at) ++next;  // a character wider than the line
            if (next < end && *next == '\n') ++next;
            while (next < end && (*next == ' ' || *next == '\t')) ++next;
            at = next;
        }
        while (at < end && at > begin && (static_cast<unsigned char>(*at) & 0xC0) == 0x80) --at;
        std::string shown = capped;
        if (at < end) {
            // Four characters less leave room for " …" on the last line; the
            // line kept spare above takes a word that " …" pushes over.
            shown.resize(static_cast<size_t>(at - begin));
            for (int dropped = 0; dropped < 4 && !shown.empty(); ++dropped) {
                size_t i = shown.size() - 1;
                while (i > 0 && (static_cast<unsigned char>(shown[i]) & 0xC0) == 0x80) --i;
                shown.resize(i);
            }
            shown += " ";
            shown += ellipsis;
        }
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
        draw_label(shown);
        ImGui::PopTextWrapPos();
    }
    ImGui::EndTooltip();
}

}  // namespace velmora

namespace velmora {

bool link_button(const char* id_and_text, Rgba8 colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(colour));
    ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImVec4(0, 0, 0, 0));
    const char* shown_end = ImGui::FindRenderedTextEnd(id_and_text);
    const std::string_view text(id_and_text, static_cast<size_t>(shown_end - id_and_text));
    const std::string shown = fit_to_width(text, std::max(1.0f, ImGui::GetContentRegionAvail().x));
    const bool cut = shown.size() != text.size();
    // The identity stays that of the whole text.
    ImGui::PushID(id_and_text);
    const std::string label = shown + "###link";
    const ImVec2 size = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
    const bool clicked = ImGui::Selectable(label.c_str(), false, 0, size);
    ImGui::PopID();
    if (ImGui::IsItemHovered()) {
        if (cut) text_tooltip(text);
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), max, ImGui::GetColorU32(ImGuiCol_Text));
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    ImGui::PopStyleColor(4);
    return clicked;
}

void FlowRow::next(float width) {
    if (!first_) {
        const float right_edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        const float after_last = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
        if (after_last + width <= right_edge) ImGui::SameLine();
    }
    first_ = false;
}

}  // namespace velmora
