// The application state and the per-frame update.
//
// The window owns one App and calls app_update once a frame, between
// ImGui::NewFrame() and ImGui::Render(), on the user-interface thread; no
// other thread touches it. Each frame:
//   1. takes every waiting job message (job_intake),
//   2. picks the theme's Palette,
//   3. handles Ctrl+K and the Enter shortcuts,
//   4. lays out the top bar, the side panel and the central page area,
//   5. shows the About window while it is open.
// Background jobs reach the App only through the job channel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "core/cli.h"
#include "core/compute.h"
#include "core/data.h"
#include "core/form.h"
#include "core/jobs.h"
#include "core/readback.h"
#include "core/search.h"
#include "window/cards.h"
#include "window/formula_view.h"
#include "window/textures.h"
#include "window/theme.h"

namespace velmora {

// One open capability page.
struct CapabilityPage {
    std::string key;
    std::string title;  // the capability data's name, else the key with blanks for underscores
    std::string topic;  // the first catalogue topic listing the key; may be empty
    CapabilityForm form;
    std::vector<ShownFigure> figures;
    std::optional<ComputeResult> result;       // without its request text
    std::optional<std::string> request_text;   // the request of `result`
    const ModelEntry* model_entry = nullptr;
    const CapData* cap_data = nullptr;
    bool figures_dark = false;  // the theme `figures` were drawn for
    bool busy = false;          // a job of this page is running
    bool figures_coming = false;  // the answer is shown, its figures are still being drawn
    uint64_t user_job = 0;      // the last job the user started (Compute, Enter, Reset); 0 for none

    // The keyboard's walk through the form, which ImGui's own Tab keeps
    // among the form's text boxes: the boxes Tab stops at, in order, as the
    // last frame drew them; the box that takes the focus on the next frame
    // (0 for none); and whether the Compute button holds the keyboard's
    // place (Return or Space computes, Tab and Shift+Tab move on).
    std::vector<ImGuiID> text_boxes;
    ImGuiID focus_box = 0;
    bool compute_has_focus = false;

    // Where the header's equation area put the formula, as the last frame
    // drew it: the smoke test reads it to see that no line is cut.
    FormulaAreaShown formula_shown;
    // Every text the reading card, the answer card and the figure cards
    // drew in the last frame: the tests and the smoke test read it to see
    // that none is cut.
    std::vector<CardTextShown> card_texts;

    // Figures of the shown result that arrived drawn for a theme no longer
    // current: they are being drawn again, and none are shown meanwhile.
    std::vector<RenderedFigure> figures_to_redraw;
    bool figures_to_redraw_dark = false;
};

// True while the page's figures are being drawn again for the current theme.
inline bool redrawing_figures(const CapabilityPage& page) { return !page.figures_to_redraw.empty(); }

struct AppPage {
    enum class Kind { Home, ModelOverview, Capability };
    Kind kind = Kind::Home;
    std::string model_id;                        // ModelOverview
    std::unique_ptr<CapabilityPage> capability;  // Capability
};

struct ModelCapability {
    std::string model_id;
    std::string key;
    bool operator==(const ModelCapability&) const = default;
};

// What the window gives the App: how to wake the event loop, where textures
// go, the job bodies and the display's pixels per point. Tests replace them.
struct AppShell {
    std::shared_ptr<RepaintWaker> waker = std::make_shared<RepaintWaker>();
    std::shared_ptr<TextureBackend> textures;
    JobServices services = default_job_services();
    float content_scale = 1.0f;
    bool toolkit_dark = false;  // the desktop's theme preference (X11 tells none: light)
    bool warm_up = true;        // start the warm-up thread
};

struct App {
    AppPage page;
    JobSender job_sender;
    JobReceiver job_receiver;
    std::string search_text;
    std::string question_text;
    std::string asked_question;  // the last question submitted, trimmed: the question cards show it
    std::optional<QuestionReading> question_reading;
    std::optional<QuestionNotice> unread_question;
    std::optional<std::string> focus_input;                 // one-shot
    std::optional<ModelCapability> question_capability;
    std::optional<ModelCapability> opened_capability;       // one-shot
    uint64_t selected_result = 0;
    uint64_t job_number = 0;
    bool dark = false;
    bool focus_search = false;   // one-shot
    bool about_open = false;
    bool scroll_to_top = false;  // one-shot
    // Frames that keep the page area at its top after scroll_to_top: a value
    // box focused for a question scrolls to itself in the frames after, and
    // the question's card above it comes first.
    int keep_top_frames = 0;
    // Set while the page just opened from the search or a question and no
    // Tab was pressed since: Tab then goes into the page's first value box,
    // not back to the box the keyboard left.
    bool tab_into_page = false;
    // The question box's id, as the last frame drew it, and a one-shot: the
    // question box takes the focus on the next frame.
    ImGuiID question_box = 0;
    bool focus_question = false;
    // Set by Ctrl+K until the search box has the focus: its whole text is
    // then selected, so that what is typed next replaces it.
    bool select_search = false;

    // The shell's own.
    AppShell shell;
    // When set, each panel's drawn text is appended here (tests read what a
    // frame shows). ImGui stops a log at the end of every top-level window,
    // so a tooltip ends the capture for the rest of its panel.
    std::string* text_log = nullptr;
    float side_panel_width = 330.0f;  // points; the user drags it within 250..560
    float top_bar_height = 0.0f;      // pixels, measured from the last frame's contents
    float side_width_at_press = 0.0f;
    uint64_t messages_taken = 0;  // job messages kept so far; the window's loop settles after each
};

inline constexpr float side_panel_default_width = 330.0f;
inline constexpr float side_panel_min_width = 250.0f;
inline constexpr float side_panel_max_width = 560.0f;

// The open capability page, or nullptr.
CapabilityPage* capability_page(App& app);
const CapabilityPage* capability_page(const App& app);

// Exactly "dark" or "light" decide; anything else (none, "Dark", "blue")
// takes the desktop's preference.
bool decide_dark(const std::optional<std::string>& theme, bool toolkit_dark);

// Installs the fonts, the theme and the text boxes' clipboard functions
// (install_box_clipboard) in the current ImGui context, builds the state,
// starts the warm-up and acts on --ask or else --open.
std::unique_ptr<App> create_app(LaunchOptions launch, AppShell shell = {});

void app_update(App& app);

// Step 1 of the frame: takes every waiting message; keeps one only while a
// capability page is open and its job number is the newest.
void job_intake(App& app);

// Opens the page of a capability of "discrete_math" (any other model id, or
// a key without a form, changes nothing) and, with `compute`, starts its job.
// Every open counts as a new job number, so no older job answers into it.
bool open_capability(App& app, std::string_view model_id, std::string_view key, bool compute);

// Starts the open page's job on a thread of its own; nothing without a page.
void start_compute_job(App& app);

// The same for a computation the user asked for (Compute, Enter, Reset):
// when it answers solved, the question cards are dropped.
void start_user_compute_job(App& app);

// The question cards ("Read as:" and "Not read") stay only while the user
// is still on the question's page: opening a capability, going to a model's
// home page or a solved computation of the user's own drops them.
void drop_question_cards(App& app);

// The theme switch: flips `dark`, applies the theme and, unless a job is
// running, redraws the page's figures drawn for the other theme.
void switch_theme(App& app);

// Reads `question_text` through the question reader. A reading is kept and
// its capability opened with the values read (open_capability_with_inputs);
// otherwise the notice is kept. Either way the page area goes to its top,
// where the reading or notice card stands. A blank question changes nothing.
void submit_question(App& app);

// Opens a capability for the last reading: the form takes the values the
// question gave (the rest emptied) and computes when the reading has an
// answer, or, for another of the question's readings, when the form is
// complete; otherwise the first input still needed gets the focus. Without
// a reading it opens the worked example and computes.
void open_capability_with_inputs(App& app, std::string_view model_id, std::string_view key);

// Home (the brand) and a model's overview: the page changes, shown from its
// top, and the question cards are dropped.
void open_home(App& app);
void open_model_overview(App& app, std::string_view model_id);

}  // namespace velmora
