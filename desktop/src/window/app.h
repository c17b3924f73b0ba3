#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/cli.h"
#include "core/search.h"

namespace velmora {

// Everything the window shows. The window owns one and calls draw() once a
// frame between ImGui::NewFrame() and ImGui::Render().
struct App {
    LaunchOptions launch;  // what the command line asked to open, theme, ask

    // The typed-question path: the question box's text and the answer to
    // the last question submitted, a reading or a notice (never both). The
    // capability page that a reading opens draws from `reading`.
    std::string question_text;
    std::optional<QuestionReading> reading;
    std::optional<QuestionNotice> notice;

    void draw();
};

// With "--ask", the question is put into the question box and submitted.
std::unique_ptr<App> create_app(LaunchOptions launch);

// Reads `question_text` through the question reader and keeps the reading
// or the notice; a blank question changes nothing.
void submit_question(App& app);

}  // namespace velmora
