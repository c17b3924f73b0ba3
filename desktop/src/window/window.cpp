#include "window/window.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <GLFW/glfw3.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "core/app_info.h"
#include "core/image.h"
#include "core/resources.h"
#include "window/fonts.h"
#include "window/gl_textures.h"

namespace velmora {
namespace {

// OpenGL 3.0 with GLSL 1.30: the oldest pair the ImGui renderer supports,
// so the program runs on old drivers and software rasterisers alike.
constexpr int gl_major = 3;
constexpr int gl_minor = 0;
constexpr const char* glsl_version = "#version 130";

// How long to wait while a job runs (its repaint request wakes the loop
// anyway) or a text box's cursor blinks.
constexpr double busy_wait_seconds = 0.25;
constexpr double blink_wait_seconds = 0.5;

std::string last_glfw_error() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description ? description : "unknown GLFW error";
}

// Some desktops (Wayland) refuse window icons; GLFW then records an error
// that nobody needs to see, and a broken PNG likewise leaves the default.
void set_icon(GLFWwindow* window) {
    const std::optional<RgbaImage> icon = decode_rgba(icon_png());
    if (!icon) return;
    GLFWimage image{icon->width, icon->height, const_cast<unsigned char*>(icon->pixels.data())};
    glfwSetWindowIcon(window, 1, &image);
}

GLFWwindow* create_window() {
    const std::string title = window_title();
    const std::string id = program_name();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, gl_major);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, gl_minor);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);  // the size is in points
    glfwWindowHintString(GLFW_X11_CLASS_NAME, id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, id.c_str());
#ifdef GLFW_WAYLAND_APP_ID  // GLFW 3.4 and later
    glfwWindowHintString(GLFW_WAYLAND_APP_ID, id.c_str());
#endif
    GLFWwindow* window = glfwCreateWindow(window_width, window_height, title.c_str(), nullptr, nullptr);
    if (!window) return nullptr;
    float scale_x = 1.0f, scale_y = 1.0f;
    glfwGetWindowContentScale(window, &scale_x, &scale_y);
    const float scale = scale_x > 0.0f && std::isfinite(scale_x) ? scale_x : 1.0f;
    glfwSetWindowSizeLimits(window, static_cast<int>(min_window_width * scale),
                            static_cast<int>(min_window_height * scale), GLFW_DONT_CARE, GLFW_DONT_CARE);
    set_icon(window);
    return window;
}

float content_scale(GLFWwindow* window) {
    float scale_x = 1.0f, scale_y = 1.0f;
    glfwGetWindowContentScale(window, &scale_x, &scale_y);
    return scale_x > 0.0f && std::isfinite(scale_x) ? scale_x : 1.0f;
}

// Input of any kind starts the count of settling frames again. Keys, text
// and the mouse also go into the window's input queue, which hands them to
// ImGui a frame's worth at a time (no press shorter than a frame is lost);
// the window's focus and the pointer entering it go to ImGui's backend,
// whose callbacks call these first.
MainWindow::Input& input_of(GLFWwindow* window) {
    return *static_cast<MainWindow::Input*>(glfwGetWindowUserPointer(window));
}
void note_event(GLFWwindow* window) { input_of(window).seen = true; }
void on_cursor(GLFWwindow* w, double x, double y) {
    note_event(w);
    input_of(w).queue.mouse_move(x, y);
}
void on_button(GLFWwindow* w, int button, int action, int) {
    note_event(w);
    input_of(w).queue.mouse_button(button, action == GLFW_PRESS);
}
void on_scroll(GLFWwindow* w, double dx, double dy) {
    note_event(w);
    input_of(w).queue.wheel(dx, dy);
}
void on_key(GLFWwindow* w, int key, int, int action, int) {
    note_event(w);
    // ImGui repeats a held key itself.
    if (action != GLFW_REPEAT) input_of(w).queue.key(key, action == GLFW_PRESS);
}
void on_char(GLFWwindow* w, unsigned int c) {
    note_event(w);
    input_of(w).queue.character(c);
}
void on_enter(GLFWwindow* w, int) { note_event(w); }
void on_focus(GLFWwindow* w, int) { note_event(w); }
void on_size(GLFWwindow* w, int, int) { note_event(w); }
void on_refresh(GLFWwindow* w) { note_event(w); }

// Before ImGui's backend installs its callbacks, which chain these.
void install_event_callbacks(GLFWwindow* window, MainWindow::Input* input) {
    glfwSetWindowUserPointer(window, input);
    glfwSetCursorEnterCallback(window, on_enter);
    glfwSetWindowFocusCallback(window, on_focus);
    glfwSetFramebufferSizeCallback(window, on_size);
    glfwSetWindowRefreshCallback(window, on_refresh);
}

// After the backend's: these take the input in place of its callbacks, which
// would write each event into ImGui's key and button states at once.
void install_input_callbacks(GLFWwindow* window) {
    glfwSetCursorPosCallback(window, on_cursor);
    glfwSetMouseButtonCallback(window, on_button);
    glfwSetScrollCallback(window, on_scroll);
    glfwSetKeyCallback(window, on_key);
    glfwSetCharCallback(window, on_char);
}

// The toolkit's clipboard reader, wrapped so that a pasted text's
// characters reach the font atlas (need_glyphs) before they are drawn.
const char* (*toolkit_get_clipboard)(void*) = nullptr;

const char* get_clipboard_noting_glyphs(void* user_data) {
    const char* text = toolkit_get_clipboard != nullptr ? toolkit_get_clipboard(user_data) : nullptr;
    if (text != nullptr) need_glyphs(text);
    return text;
}

// Adds the characters typed since the last frame, and any a text asked for
// during it, to the font atlas; the renderer then takes the new texture.
void grow_fonts_before_frame() {
    ImGuiIO& io = ImGui::GetIO();
    need_typed_glyphs(io);
    // Before the renderer's first frame there is no texture yet: it
    // uploads the grown atlas then.
    const bool uploaded = io.Fonts->TexID != nullptr;
    if (!grow_font_atlas(io) || !uploaded) return;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

bool job_running(const App& app) {
    const CapabilityPage* page = capability_page(app);
    return page != nullptr && (page->busy || page->figures_coming || redrawing_figures(*page));
}

}  // namespace

std::unique_ptr<MainWindow> MainWindow::open(LaunchOptions launch, std::string& error) {
    if (!glfwInit()) {
        error = last_glfw_error();
        return nullptr;
    }
    GLFWwindow* window = create_window();
    if (!window) {
        error = last_glfw_error();
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    std::unique_ptr<MainWindow> self(new MainWindow());
    self->window_ = window;
    install_event_callbacks(window, &self->input_);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini dropped in the working directory
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    install_input_callbacks(window);
    toolkit_get_clipboard = ImGui::GetIO().GetClipboardTextFn;
    ImGui::GetIO().GetClipboardTextFn = get_clipboard_noting_glyphs;
    if (!ImGui_ImplOpenGL3_Init(glsl_version)) {
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
        glfwDestroyWindow(window);
        glfwTerminate();
        self->window_ = nullptr;
        error = "OpenGL 3 functions could not be loaded";
        return nullptr;
    }

    // A job's repaint request from any thread wakes the event loop.
    self->waker_ = std::make_shared<RepaintWaker>([] { glfwPostEmptyEvent(); });
    AppShell shell;
    shell.waker = self->waker_;
    shell.textures = make_gl_texture_backend();
    shell.content_scale = content_scale(window);
    shell.toolkit_dark = false;  // X11 tells no theme preference
    self->app_ = create_app(std::move(launch), std::move(shell));  // the renderer builds the font atlas
    need_glyphs(self->app_->question_text);                        // --ask
    return self;
}

MainWindow::~MainWindow() {
    if (window_ == nullptr) return;
    // No job may post to a toolkit that is shutting down.
    if (waker_) waker_->disable();
    app_.reset();  // frees the figure textures while the context is current
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window_);
    glfwTerminate();
}

bool MainWindow::should_close() const { return glfwWindowShouldClose(window_); }

bool MainWindow::idle() const { return settler_.idle() && input_.queue.empty(); }

void MainWindow::wait_for_events() {
    if (!idle()) {
        glfwPollEvents();
    } else {
        if (job_running(*app_))
            glfwWaitEventsTimeout(busy_wait_seconds);
        else if (ImGui::GetIO().WantTextInput)
            glfwWaitEventsTimeout(blink_wait_seconds);
        else
            glfwWaitEvents();
        // Woken by input, a job's repaint request or the timeout.
        settler_.woke();
    }
    if (input_.seen) settler_.woke();
    input_.seen = false;
}

void MainWindow::draw_frame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    // Input held back from an earlier frame starts the settling again.
    if (input_.queue.apply(ImGui::GetIO())) settler_.woke();
    grow_fonts_before_frame();
    ImGui::NewFrame();
    app_update(*app_);
    ImGui::Render();
    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    const Rgba8 fill = palette_for(app_->dark).background;
    glClearColor(fill.r / 255.0f, fill.g / 255.0f, fill.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    settler_.observe(*app_, *ImGui::GetDrawData());
    if (keep_frames_ && width > 0 && height > 0) {
        last_frame_.width = width;
        last_frame_.height = height;
        last_frame_.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, last_frame_.rgba.data());
        // OpenGL's rows run bottom to top.
        const size_t row = static_cast<size_t>(width) * 4;
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(last_frame_.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                             last_frame_.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             last_frame_.rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    }
    glfwSwapBuffers(window_);
}

int run_window(const LaunchOptions& launch) {
    std::string error;
    std::unique_ptr<MainWindow> window = MainWindow::open(launch, error);
    if (!window) {
        fmt::print(stderr, "Velmora could not open its window: {}\n", error);
        return 1;
    }
    while (!window->should_close()) {
        window->wait_for_events();
        window->draw_frame();
    }
    window.reset();
    return 0;
}

}  // namespace velmora
