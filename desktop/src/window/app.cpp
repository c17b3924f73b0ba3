#include "window/app.h"

#include <utility>
#include <variant>

#include <imgui.h>

#include "ask/tokens.h"

namespace velmora {

std::unique_ptr<App> create_app(LaunchOptions launch) {
    auto app = std::make_unique<App>();
    app->launch = std::move(launch);
    if (app->launch.ask) {
        app->question_text = *app->launch.ask;
        submit_question(*app);
    }
    return app;
}

void submit_question(App& app) {
    const std::string_view question = ze::trim_reader_space(app.question_text);
    if (question.empty()) return;
    QuestionAnswer answer = ask_question(question);
    if (QuestionNotice* notice = std::get_if<QuestionNotice>(&answer)) {
        app.reading.reset();
        app.notice = std::move(*notice);
        return;
    }
    app.notice.reset();
    app.reading = std::move(std::get<QuestionReading>(answer));
}

// One undecorated panel covering the whole window: the surface the user
// interface will be laid out on.
void App::draw() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##velmora", nullptr, flags);
    ImGui::End();
}

}  // namespace velmora
