#include "window/window.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <GLFW/glfw3.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "window/app.h"
#include "window/fonts.h"
#include "core/app_info.h"
#include "core/image.h"
#include "core/resources.h"

namespace velmora {
namespace {

// OpenGL 3.0 with GLSL 1.30: the oldest pair the ImGui renderer supports,
// so the program runs on old drivers and software rasterisers alike.
constexpr int gl_major = 3;
constexpr int gl_minor = 0;
constexpr const char* glsl_version = "#version 130";

std::string last_glfw_error() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description ? description : "unknown GLFW error";
}

int window_failure(std::string_view why) {
    fmt::print(stderr, "Velmora could not open its window: {}\n", why);
    return 1;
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
    const std::string title(window_title);
    const std::string id(app_id);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, gl_major);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, gl_minor);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, id.c_str());
#ifdef GLFW_WAYLAND_APP_ID  // GLFW 3.4 and later
    glfwWindowHintString(GLFW_WAYLAND_APP_ID, id.c_str());
#endif
    GLFWwindow* window = glfwCreateWindow(window_width, window_height, title.c_str(), nullptr, nullptr);
    if (!window) return nullptr;
    glfwSetWindowSizeLimits(window, min_window_width, min_window_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    set_icon(window);
    return window;
}

}  // namespace

int run_window(const LaunchOptions& launch) {
    if (!glfwInit()) return window_failure(last_glfw_error());

    GLFWwindow* window = create_window();
    if (!window) {
        const std::string why = last_glfw_error();
        glfwTerminate();
        return window_failure(why);
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini dropped in the working directory
    install_fonts(ImGui::GetIO());          // the renderer builds the atlas on its first frame
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    if (!ImGui_ImplOpenGL3_Init(glsl_version)) {
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
        glfwDestroyWindow(window);
        glfwTerminate();
        return window_failure("OpenGL 3 functions could not be loaded");
    }

    const std::unique_ptr<App> app = create_app(launch);
    while (!glfwWindowShouldClose(window)) {
        glfwPollEvents();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        app->draw();
        ImGui::Render();
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(window);
    }

    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

}  // namespace velmora
