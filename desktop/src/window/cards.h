// Framed boxes of the pages (cards, answer tiles, the formula box) and the
// small text helpers the panels share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "formula/box.h"
#include "window/theme.h"

namespace velmora {

struct FrameStyle {
    Rgba8 fill;
    std::optional<Rgba8> stroke;  // a 1-point outline
    ImVec2 margin;                // inner margin in points (left/right, top/bottom)
    float radius = 0.0f;          // corner radius in points
};

// The card every section of a page sits in: margin 16, radius 10, a
// 1-point outline in `border`, fill `surface`.
FrameStyle card_style(const Palette& palette);

// A framed box `width` pixels wide whose height follows its contents as
// measured on the previous frame (ImGui 1.86 children cannot size
// themselves); the window's loop draws frames until no box changes size
// (FrameSettler). A box scrolled wholly out of view still lays out its
// contents, so it keeps its height and the page its length. Between
// begin_frame and end_frame the content region is the box's inside. `id`
// must be unique in the current window.
void begin_frame(const char* id, const FrameStyle& style, float width);
void end_frame();

// A text of the data that may hold notation (an input's or output's
// meaning, the method line) as the page draws it: the notation written as
// mathematics, "the ciphertext c = m^e mod n" as "the ciphertext c = mᵉ mod
// n". The data keeps its text; only what is drawn changes.
std::string meaning_text(std::string_view meaning);

// Vertical space of `points` points.
void space(float points);

// The text when it has at most `limit` characters (Unicode scalar values),
// else its first `limit` and " …". Labels cut what they show this way: ImGui
// 1.86 draws every wrapped line above the visible area, and a frame's
// vertices must stay below 65,536.
std::string cut_for_display(std::string_view text, size_t limit = 1500);

// The text as a label that wraps between words draws it, its bounds held
// together: the blanks beside a relation sign (≤ < ≥ > = ≠), in "at most"
// and "at least" and after them, and between the names that one bound
// holds ("1 ≤ a, b ≤ 10¹⁵") become no-break spaces, so that no line ends
// in "1 ≤", "1 ≤ a," or "at most".
std::string bounds_held(std::string_view text);

// A label's text as the window draws it in the current font, wrapped at
// `width` pixels (none when width <= 0: a line per paragraph): lines end
// where may_break_before allows, the blanks at a line end dropped. A piece
// that no break parts and that is wider than a whole line (a long number, a
// bound held by no-break spaces) breaks at the last blank inside it that
// fits, a no-break space too, else where the line is full. Each line is in reading order (ReadingOrder), and `read` is what a
// reader of the drawn lines reads: the lines in turn, each blank dropped at
// a line end put back between them and each line break of the text kept,
// so that a text with no right-to-left run reads as it was given.
struct LabelLines {
    std::vector<std::string> lines;
    std::string read;
    bool reordered = false;  // a paragraph had a right-to-left run
    float widest = 0.0f;     // the widest line's width in pixels
};
LabelLines label_lines(std::string_view text, float width);

// The width of the widest piece of `text` that label_lines never breaks
// (a word, a number with its group blanks), in the current font.
float widest_unbroken(std::string_view text);

// Draws `text` as ImGui::TextUnformatted does at the wrap position in force
// (PushTextWrapPos), one item of label_lines' lines; the frame's log reads
// the lines' `read` text.
void draw_label(std::string_view text);

// A label in a colour, wrapped at the right edge of the content region,
// cut by cut_for_display, a character beyond U+FFFF written as its escape
// (label_text).
void coloured_label(Rgba8 colour, std::string_view text);
// The same in a font family at a size in points.
void styled_label(std::string_view family, float points, Rgba8 colour, std::string_view text);
void small_label(Rgba8 colour, std::string_view text);

// The text cut to one line of at most `width` pixels in the current font:
// unchanged when it fits, else its longest head that fits with "…" after it.
std::string fit_to_width(std::string_view text, float width);

// One line of text in a colour, at most `width` pixels wide: a text cut by
// fit_to_width shows itself whole in a tooltip while the mouse is over it.
// Returns the text as shown.
std::string fitted_label(Rgba8 colour, std::string_view text, float width);

// The text in at most `lines` lines of at most `width` pixels: broken
// only between words while lines remain (a word wider than a line takes
// a line of its own, cut by fit_to_width), the last line cut by
// fit_to_width. A newline ends a line.
std::vector<std::string> wrap_to_lines(std::string_view text, float width, size_t lines);
// Those lines in a colour; a text cut on its last line shows itself whole
// in a tooltip while the mouse is over it.
void wrapped_label(Rgba8 colour, std::string_view text, float width, size_t lines);

// What a card drew of a text in the last frame, for the tests and the
// smoke test to see that no text is cut at a card's edge: where it lies on
// the screen, the inside of the box it was drawn in (within the card's
// margins), the size it was drawn at over its own (1, or down to 0.7 when
// shrunk), whether it ends in "…" in place of the rest, and for a line in a
// strip that scrolls sideways, how far the strip stands and can scroll.
struct CardTextShown {
    std::string card;  // "answer", "figure 1", ...
    std::string text;  // the text; for a formula, its plain text
    ImVec2 min, max;
    ImVec2 room_min, room_max;
    float scale = 1.0f;
    bool cut = false;
    float scroll_x = 0.0f;
    float scroll_max_x = 0.0f;
};

// While one is alive, the texts the card named `card` draws are appended to
// `list` (one record at a time; null records nothing).
class CardTextRecord {
public:
    CardTextRecord(std::vector<CardTextShown>* list, std::string card);
    // Into the list of the record around it, under another card's name.
    explicit CardTextRecord(std::string card);
    ~CardTextRecord();
    CardTextRecord(const CardTextRecord&) = delete;
    CardTextRecord& operator=(const CardTextRecord&) = delete;

private:
    std::vector<CardTextShown>* previous_list_;
    std::string previous_card_;
};

// Records the last item drawn as a text of the current card, inside the
// current window's work area.
void record_card_text(std::string_view text, float scale = 1.0f, bool cut = false);
// Records a text placed by the caller (`card` is filled in).
void record_card_text(CardTextShown shown);

// A tooltip with a long text, wrapped and kept within the window: the text
// is cut, ending in " …", after as many lines as the window's height holds.
void text_tooltip(std::string_view text);

}  // namespace velmora

namespace velmora {

// A text button drawn as a link (no frame, in `colour`); true when clicked.
// A text wider than the space left on the line is cut by fit_to_width and
// shown whole in a tooltip.
bool link_button(const char* id_and_text, Rgba8 colour);

// Items laid out left to right, starting a new line when the next item
// would pass the right edge ("a horizontal area that wraps").
class FlowRow {
public:
    // Call before each item with its width in pixels.
    void next(float width);

private:
    bool first_ = true;
};

}  // namespace velmora
