// The command-line self-test: the desktop's whole road without a window.
//
// For every capability of every carried model (as the catalogue lists them)
// it builds the form prefilled with the worked example, computes it through
// the compute bridge and draws its figures; then it asks every worked
// question through the question reader and typesets every formula of the
// capability data. The report ends in PASS or FAIL:
//
//     Velmora Discrete Math 1.2.0 self-test: 1 models
//     model                       caps  solved  figures  explain        ms
//     discrete_math                  2       2        0        2        14
//     ASK ...
//     MATH ...
//     SUMMARY models=1 capabilities=2 solved=2 ... => FAIL
//
// A step whose subsystem this build lacks (figures, the question reader,
// formula typesetting) is reported as "not available" and fails the run:
// a self-test that skipped part of its checks never says PASS.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/compute.h"
#include "core/data.h"
#include "json/json.h"

namespace velmora {

// Runs the self-test on the carried models, writes the report to standard
// output and returns the exit code: 0 for PASS, 1 for FAIL (and another code
// when a worker thread cannot be started, without a report).
int run_selftest();

// ---------------------------------------------------------------------------
// The pieces, so tests can run the self-test on chosen data and services.

// What the question reader made of a question: the model id and capability
// key of its reading and of each alternative reading.
struct QuestionReadingIds {
    std::string model_id;
    std::string key;
    std::vector<std::pair<std::string, std::string>> alternatives;  // (model id, key)
};

// A formula's laid-out size, or why it could not be laid out.
struct TypesetResult {
    std::optional<std::string> error;
    float width = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
};

using TypesetCheck = std::function<TypesetResult(const ze::json::Value& node, float size)>;

// The services the self-test calls beyond the compute bridge. An empty
// function means the step is not available in this build.
struct SelftestServices {
    // Figures of a solved request, drawn in the light theme at scale 1.
    std::function<std::vector<RenderedFigure>(const ModelEntry& entry, const std::string& request_text)> figures;
    // The reading of a question; none when no model reads it.
    std::function<std::optional<QuestionReadingIds>(std::string_view question)> ask;
    // Sets up formula layout (a headless user-interface context with the
    // program's fonts, one frame) and runs `body` with the check inside it.
    std::function<void(const std::function<void(const TypesetCheck&)>& body)> with_typesetter;
};

// The services of this build; each missing subsystem leaves its member empty.
SelftestServices available_services();

// run_selftest() with the given services: the window's layer adds formula
// typesetting to available_services().
int run_selftest(SelftestServices services);

struct SelftestSetup {
    std::string title;                  // the window title, e.g. "Velmora Discrete Math"
    std::span<const ModelEntry> models;  // the model table
    const std::vector<IndexModel>* catalogue = nullptr;
    std::function<const ModelData*(std::string_view model_id)> data;  // the capability data
    SelftestServices services;
    unsigned threads = 2;
    bool verbose = false;
    std::function<void(std::string_view)> out;  // the report
    std::function<void(std::string_view)> err;  // progress and stop reports when verbose
};

int run_selftest_with(const SelftestSetup& setup);

// The setup run_selftest uses: the carried models, this build's services,
// one worker per processor (at most 8), the report to standard output.
SelftestSetup carried_selftest_setup();

// Worker threads for a processor count: at most 8, and 2 when the count is
// unknown (0).
unsigned selftest_thread_count(unsigned processors);

// Step 3 of the formula check: a laid-out box that is empty or not finite
// is an error, "empty or not finite: 0 x 12.5+3".
TypesetResult typeset_box_check(float width, float ascent, float descent);

}  // namespace velmora
