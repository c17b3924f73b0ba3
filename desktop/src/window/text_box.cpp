#include "window/text_box.h"

#include <map>
#include <memory>

#include <imgui_internal.h>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "core/box_codes.h"
#include "window/fonts.h"
#include "window/imgui_text.h"

namespace velmora {

namespace {

// One window's boxes: its stand-ins, the refusal on show, and the
// clipboard functions the toolkit had before install_box_clipboard.
struct BoxState {
    BoxCodes codes;
    ImGuiID refused_box = 0;
    std::string refusal;
    int reveal_frames = 0;  // frames left to scroll a new refusal into view
    int inside_box = 0;  // > 0 while a box is drawn: the clipboard calls are its own
    std::string paste;   // the last paste as the box holds it (the toolkit reads it after the call)
    std::string copied;  // the last copy with its real characters
    const char* (*get_clipboard)(void*) = nullptr;
    void (*set_clipboard)(void*, const char*) = nullptr;
};

// Per ImGui context, as each window (and each headless test) has its own;
// dropped when the context is destroyed, so a context made later at the
// same address starts afresh.
std::map<const ImGuiContext*, std::unique_ptr<BoxState>>& all_states() {
    static std::map<const ImGuiContext*, std::unique_ptr<BoxState>> all;
    return all;
}

void drop_state(ImGuiContext* context, ImGuiContextHook*) { all_states().erase(context); }

BoxState& state() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    std::unique_ptr<BoxState>& found = all_states()[context];
    if (!found) {
        found = std::make_unique<BoxState>();
        ImGuiContextHook hook;
        hook.Type = ImGuiContextHookType_Shutdown;
        hook.Callback = drop_state;
        ImGui::AddContextHook(context, &hook);
    }
    return *found;
}

void refuse(BoxState& s, ImGuiID box, std::string message) {
    s.refused_box = box;
    s.refusal = std::move(message);
    // A few frames: the card under the box takes the message's height in
    // the frame after it is first drawn, and the page's scroll range then.
    s.reveal_frames = 3;
}

// Scrolls the nearest window that scrolls (a card inside the page area
// does not; the page area does) so that the last item, a new refusal under
// a box low in the view, is seen whole. A panel that does not scroll, with
// no such window around it, is left as it is.
void reveal_last_item(BoxState& s) {
    if (s.reveal_frames == 0) return;
    --s.reveal_frames;
    ImGuiWindow* scrolled = ImGui::GetCurrentWindow();
    while (scrolled != nullptr && (scrolled->Flags & ImGuiWindowFlags_NoScrollbar) != 0)
        scrolled = (scrolled->Flags & ImGuiWindowFlags_ChildWindow) != 0 ? scrolled->ParentWindow : nullptr;
    const ImRect shown(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    if (scrolled == nullptr || scrolled->InnerRect.Contains(shown) ||
        shown.GetHeight() > scrolled->InnerRect.GetHeight()) {
        s.reveal_frames = 0;
        return;
    }
    ImGui::ScrollToRect(scrolled, shown, ImGuiScrollFlags_KeepVisibleEdgeY | ImGuiScrollFlags_NoScrollParent);
}

// The clipboard as a box reads it. Called by the toolkit through a C
// function pointer: nothing may be thrown through it.
const char* get_clipboard_for_box(void* user_data) {
    try {
        BoxState& s = state();
        const char* text = s.get_clipboard != nullptr ? s.get_clipboard(user_data) : nullptr;
        if (text == nullptr || s.inside_box == 0) return text;
        std::string refusal;
        std::optional<std::string> held = s.codes.to_box(text, BoxInput::Pasted, &refusal);
        if (!held) {
            refuse(s, GImGui->ActiveId, std::move(refusal));
            s.paste.clear();
        } else {
            s.paste = std::move(*held);
            give_stand_ins_glyphs(ImGui::GetIO());
        }
        return s.paste.c_str();
    } catch (...) {
        return nullptr;  // no paste
    }
}

void set_clipboard_from_box(void* user_data, const char* text) {
    try {
        BoxState& s = state();
        if (s.set_clipboard == nullptr) return;
        if (text == nullptr || s.inside_box == 0) {
            s.set_clipboard(user_data, text);
            return;
        }
        s.copied = s.codes.to_real(text);
        s.set_clipboard(user_data, s.copied.c_str());
    } catch (...) {
        // Nothing copied.
    }
}

// The toolkit draws each stand-in as the empty box of its glyph; the
// character's code point is written into it here, over the text as the
// toolkit drew it: the box's own text, or while it has the keyboard its
// edit buffer, scrolled; from the frame's corner inside its padding.
void draw_codes_in_box(ImGuiID id, const std::string& held, ImGuiInputTextFlags flags, float width) {
    if (!ImGui::IsItemVisible()) return;
    const ImGuiContext& g = *GImGui;
    std::string_view shown = held;
    float scroll = 0.0f;
    if (g.ActiveId == id && g.InputTextState.ID == id) {
        const ImGuiInputTextState& edit = g.InputTextState;
        scroll = edit.ScrollX;
        if ((flags & ImGuiInputTextFlags_ReadOnly) == 0 && edit.TextAIsValid && edit.CurLenA <= edit.TextA.Size)
            shown = std::string_view(edit.TextA.Data, static_cast<size_t>(edit.CurLenA));
    }
    // The toolkit draws no text of 2 MiB or more in a one-line box.
    if (shown.empty() || shown.size() >= 2 * 1024 * 1024) return;
    const ImVec2 corner = ImGui::GetItemRectMin();
    const ImVec2 padding = g.Style.FramePadding;
    const ImVec4 clip(corner.x, corner.y, corner.x + width, corner.y + ImGui::GetFrameHeight());
    draw_stand_in_codes(*ImGui::GetWindowDrawList(), *ImGui::GetFont(), ImGui::GetFontSize(),
                        ImVec2(corner.x + padding.x - scroll, corner.y + padding.y), clip, shown,
                        ImGui::GetColorU32(ImGuiCol_Text), [](ImWchar c) { return state().codes.real(c); });
}

}  // namespace

bool text_box(const char* label, const char* hint, std::string* text, ImGuiInputTextFlags flags) {
    BoxState& s = state();
    const ImGuiID id = ImGui::GetID(label);
    std::optional<std::string> held = s.codes.to_box(*text, BoxInput::Typed);
    if (!held) {
        // Only past the last stand-in: a text set by the program with a
        // character no box can hold any more is shown, escaped, unchanged.
        std::string shown = label_text(*text);
        ImGui::InputText(label, &shown, flags | ImGuiInputTextFlags_ReadOnly);
        return false;
    }
    const float width = ImGui::CalcItemWidth();
    ++s.inside_box;
    const bool changed = hint != nullptr ? ImGui::InputTextWithHint(label, hint, &*held, flags)
                                         : ImGui::InputText(label, &*held, flags);
    --s.inside_box;
    if (!s.codes.stood_for().empty()) draw_codes_in_box(id, *held, flags, width);
    if (changed) *text = s.codes.to_real(*held);
    if (s.refused_box == id && (changed || ImGui::IsItemDeactivated())) {
        s.refused_box = 0;
        s.refusal.clear();
    }
    return changed;
}

void box_refusal_ui(const char* label, ImVec4 colour) {
    BoxState& s = state();
    if (s.refused_box == 0 || s.refused_box != ImGui::GetID(label)) return;
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(s.refusal.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    reveal_last_item(s);
}

std::string box_refusal_shown(ImGuiID box) {
    const BoxState& s = state();
    return box != 0 && s.refused_box == box ? s.refusal : std::string();
}

void box_character(ImGuiIO& io, char32_t c) {
    BoxState& s = state();
    if (const std::optional<char32_t> held = s.codes.hold(c))
        io.AddInputCharacter(*held);
    else
        refuse(s, GImGui != nullptr ? GImGui->ActiveId : 0, s.codes.refusal(c, BoxInput::Typed));
}

void install_box_clipboard(ImGuiIO& io) {
    if (io.GetClipboardTextFn == get_clipboard_for_box) return;
    BoxState& s = state();
    s.get_clipboard = io.GetClipboardTextFn;
    s.set_clipboard = io.SetClipboardTextFn;
    io.GetClipboardTextFn = get_clipboard_for_box;
    io.SetClipboardTextFn = set_clipboard_from_box;
}

std::vector<std::pair<ImWchar, char32_t>> box_stand_ins() {
    std::vector<std::pair<ImWchar, char32_t>> out;
    const std::vector<char32_t>& reals = state().codes.stood_for();
    out.reserve(reals.size());
    for (size_t i = 0; i < reals.size(); ++i)
        out.emplace_back(static_cast<ImWchar>(box_stand_in_first + i), reals[i]);
    return out;
}

size_t box_stand_in_count_now() { return state().codes.stood_for().size(); }

std::string label_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = ze::next_utf8_char(text, i);
        if (ze::is_line_break(c)) {
            // Every line end breaks the line there, as LF does (CR LF is
            // one): "g = 5\u2028find …" draws two lines, not one run.
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            out += '\n';
        } else if (c > 0xFFFF) {
            out += char_escape(c);
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

}  // namespace velmora
