#include "framework/lib.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "framework/diagnostics.h"
#include "framework/dispatch.h"
#include "framework/documents.h"
#include "json/json.h"

namespace dm {

namespace {

// Every text of a JSON value, its strings at any depth.
void collect_texts(const ze::json::Value& v, std::vector<std::string>& out) {
    if (v.is_string()) out.push_back(v.as_string());
    if (v.is_array())
        for (const ze::json::Value& e : v.as_array()) collect_texts(e, out);
    if (v.is_object())
        for (const auto& [name, e] : v.as_object()) collect_texts(e, out);
}

// The page texts of each capability: its purpose and conditions ("caps")
// and its explanations ("explain"), for the question reader's own words.
void add_page_texts(ze::Model& model, std::string_view data_text) {
    const ze::json::Result data = ze::json::parse(data_text);
    if (!data.ok()) return;
    if (const ze::json::Value* caps = data.value.find("caps"); caps != nullptr && caps->is_object())
        for (const auto& [key, cap] : caps->as_object())
            for (const char* member : {"name", "purpose", "conditions"})
                if (const ze::json::Value* v = cap.find(member)) collect_texts(*v, model.page_texts[key]);
    if (const ze::json::Value* explain = data.value.find("explain"); explain != nullptr && explain->is_object())
        for (const auto& [key, texts] : explain->as_object()) collect_texts(texts, model.page_texts[key]);
}

}  // namespace

ze::Model build_model(std::string_view pack_text) {
    ze::TextResult<ze::Model> loaded = ze::load_pack(pack_text);
    if (!loaded.ok()) {
        write_diagnostic_line("the bundled model data is valid: " + ze::debug_quoted(loaded.error()));
        std::abort();
    }
    ze::Model model = std::move(loaded.value());
    model.native = &run_procedure;
    add_page_texts(model, capability_data_json());
    return model;
}

// A function-local static is built exactly once, under the compiler's
// one-time initialisation: later calls only test the built flag with an
// acquire load and take no lock.
const ze::Model& get_model() {
    static const ze::Model model = build_model(model_pack_json());
    return model;
}

}  // namespace dm
