#include "window/settle.h"

#include <type_traits>

#include <imgui_internal.h>

namespace velmora {

namespace {

// FNV-1a over raw bytes.
class Hasher {
public:
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001b3ULL;
        }
    }
    template <class T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&value, sizeof value);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 0xcbf29ce484222325ULL;
};

void add_vec(Hasher& h, ImVec2 v) {
    h.add(v.x);
    h.add(v.y);
}

}  // namespace

uint64_t draw_fingerprint(const ImDrawData& draw_data) {
    Hasher h;
    add_vec(h, draw_data.DisplayPos);
    add_vec(h, draw_data.DisplaySize);
    h.add(draw_data.CmdListsCount);
    for (int i = 0; i < draw_data.CmdListsCount; ++i) {
        const ImDrawList& list = *draw_data.CmdLists[i];
        h.add(list.VtxBuffer.Size);
        // ImDrawVert is three plain fields; hashing them one by one skips
        // any padding.
        for (const ImDrawVert& v : list.VtxBuffer) {
            add_vec(h, v.pos);
            add_vec(h, v.uv);
            h.add(v.col);
        }
        h.add(list.IdxBuffer.Size);
        h.bytes(list.IdxBuffer.Data, static_cast<size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        h.add(list.CmdBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            h.add(cmd.ClipRect.x);
            h.add(cmd.ClipRect.y);
            h.add(cmd.ClipRect.z);
            h.add(cmd.ClipRect.w);
            h.add(cmd.TextureId);
            h.add(cmd.VtxOffset);
            h.add(cmd.IdxOffset);
            h.add(cmd.ElemCount);
            h.add(cmd.UserCallback != nullptr);
        }
    }
    return h.value();
}

uint64_t layout_fingerprint() {
    const ImGuiContext& g = *GImGui;
    Hasher h;
    for (const ImGuiWindow* window : g.Windows) {
        if (!window->Active) continue;
        h.add(window->ID);
        add_vec(h, window->Pos);
        add_vec(h, window->Size);
        add_vec(h, window->ContentSize);
        add_vec(h, window->DC.CursorMaxPos);
        add_vec(h, window->Scroll);
        add_vec(h, window->ScrollMax);
        h.add(window->ScrollbarY);
        h.add(window->Hidden);
    }
    h.add(g.HoveredId);
    h.add(g.HoveredWindow != nullptr ? g.HoveredWindow->ID : 0u);
    h.add(g.ActiveId);
    h.add(g.NavId);
    return h.value();
}

bool FrameSettler::observe(const App& app, const ImDrawData& draw_data) {
    const uint64_t draw = draw_fingerprint(draw_data);
    const uint64_t layout = layout_fingerprint();
    // A focus ImGui moves as the next frame begins (Tab, a box asked for)
    // changes that frame.
    const bool requests = app.scroll_to_top || app.keep_top_frames > 0 || app.focus_search ||
                          app.focus_input.has_value() || app.focus_question || app.select_search ||
                          GImGui->NavMoveSubmitted;
    settled_ = draw == last_draw_ && layout == last_layout_ && !requests;
    last_draw_ = draw;
    last_layout_ = layout;
    // An answer can arrive in a frame the loop draws after another wake-up,
    // late among its frames: it gets frames of its own to settle in.
    if (app.messages_taken != messages_) {
        messages_ = app.messages_taken;
        frames_ = 0;
    }
    ++frames_;
    return settled_;
}

}  // namespace velmora
