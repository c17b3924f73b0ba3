/*
 * Places the page column and draws in it the page that App names. page_area_ui settles the scroll
 * position and the column, page_content_ui puts the unread-question card above the page and
 * chooses by page kind, and capability_page_content stacks the cards of a capability. There the
 * form's requests and a click on another reading are held in locals until the cards are drawn, so
 * the form and the page do not change halfway through a frame.
 */
#include "window/page_area.h"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>

#include "core/app_info.h"
#include "mathnode/math_node.h"
#include "window/answer_view.h"
#include "window/cards.h"
#include "window/figures_panel.h"
#include "window/form_panel.h"
#include "window/formula_view.h"
#include "window/model_home.h"
#include "window/panels.h"
#include "window/question_cards.h"

namespace velmora {

// At scale 1, 1000 pixels give a width of 986 and a margin of 7; 1600 give 1180 and 210.
PageColumn page_column(float available, float scale) {
    const float width = std::min(available - 14.0f * scale, 1180.0f * scale);
    return PageColumn{width, std::max(0.0f, (available - width) * 0.5f)};
}

namespace {

// A model the catalogue lacks is shown by its id.
std::string model_display(std::string_view id) {
    const IndexModel* model = find_index_model(catalogue_index(), id);
    return model != nullptr ? model->display : std::string(id);
}

void capability_page_content(App& app, CapabilityPage& page, const Palette& palette, float width) {
    // Takes the focus request out of the App, so the form gets it in one frame only. A moved-from
    // optional still holds a value, hence the reset.
    const std::optional<std::string> focus = std::move(app.focus_input);
    app.focus_input.reset();

    // The texts the cards draw, recorded afresh each frame.
    page.card_texts.clear();

    // The reading card, while the last question's reading opened this page.
    std::optional<ModelCapability> other_reading;
    const std::string page_model(page.model_entry != nullptr ? page.model_entry->id : std::string_view());
    // The reading stays in the App when another page opens; this comparison is what hides its card
    // there.
    if (app.question_reading && app.question_capability &&
        *app.question_capability == ModelCapability{page_model, page.key}) {
        const QuestionReading& reading = *app.question_reading;
        // `own` means the page is the reader's first choice, `listed` that it is the first choice
        // or an alternative. A page that is neither gets no card.
        bool own = reading.head.model_id == page_model && reading.head.key == page.key;
        bool listed = own;
        for (const SearchResult& alternative : reading.alternatives)
            listed = listed || (alternative.model_id == page_model && alternative.key == page.key);
        if (listed) {
            begin_frame("##reading", card_style(palette), width);
            const CardTextRecord texts(&page.card_texts, "reading");
            other_reading = question_reading_ui(page_model, page.key, page.title, reading, own, app.asked_question,
                                                palette);
            end_frame();
            space(10.0f);
        }
    }

    begin_frame("##header", card_style(palette), width);
    capability_header_ui(page, palette);
    end_frame();
    space(10.0f);

    FormRequests requests;
    begin_frame("##form", card_style(palette), width);
    capability_form_ui(page, palette, focus, requests);
    end_frame();
    space(10.0f);

    const CardTextRecord record(&page.card_texts, "figures");
    if (page.result) {
        begin_frame("##answer", card_style(palette), width);
        {
            const CardTextRecord answer("answer");
            answer_ui(*page.result, palette, page.cap_data);
        }
        end_frame();
        space(10.0f);
        // An unsolved result keeps its answer card but gets no explanation.
        if (page.result->solved && page.result->explanation) {
            begin_frame("##explanation", card_style(palette), width);
            const CardTextRecord explanation("explanation");
            explanation_ui(*page.result->explanation);
            end_frame();
            space(10.0f);
        }
    }
    figure_section_ui(page, palette, width);
    // After the form is drawn, because a reset rewrites the fields and the target that the form
    // has just shown.
    act_on_form_requests(app, page, requests);
    // Last, because `page` is reached through app.page and nothing here reads it afterwards.
    if (other_reading) open_capability_with_inputs(app, other_reading->model_id, other_reading->key);
}

}  // namespace

void act_on_form_requests(App& app, CapabilityPage& page, const FormRequests& requests) {
    // The example goes back before the job is started, so the job is asked for with the restored
    // form. A reset and a compute request in the same frame start one job.
    if (requests.reset) {
        for (FormField& field : page.form.fields) {
            field.value = field.example_value;
            field.unit = field.example_unit;
        }
        page.form.target = page.form.initial_target;
    }
    // A reset computes the worked example again.
    if (requests.compute || requests.reset) start_user_compute_job(app);
}

void capability_header_ui(CapabilityPage& page, const Palette& palette) {
    const std::string model_id_text = page.model_entry != nullptr ? std::string(page.model_entry->id) : "";
    section_caption(palette.muted, fmt::format("{} \xC2\xB7 {}", model_display(model_id_text), page.topic));
    {
        const FontScope title("bold", 24.0f);
        // Broken between words only; in a column narrower than a word the
        // word is cut with "…" and the title shows whole on hover.
        wrapped_label(palette.text, cut_for_display(page.title), ImGui::GetContentRegionAvail().x, SIZE_MAX);
    }
    // Cleared before the early return and the formula test, so a page without a formula does not
    // keep the record of an earlier frame.
    page.formula_shown = {};
    const CapData* cap = page.cap_data;
    if (cap == nullptr) return;
    if (!cap->eq.empty() || cap->math) {
        space(4.0f);
        begin_frame("##formula", FrameStyle{palette.inverse_text, palette.border, ImVec2(14.0f, 10.0f), 8.0f},
                    ImGui::GetContentRegionAvail().x);
        page.formula_shown = draw_main_formula(*cap, palette.text);
        end_frame();
    }
    if (!cap->purpose.empty()) {
        space(4.0f);
        coloured_label(palette.text, meaning_text(cap->purpose));
    }
    if (!cap->conditions.empty()) {
        space(4.0f);
        section_caption(palette.muted, "Holds when");
        for (size_t i = 0; i < cap->conditions.size(); ++i) {
            const ze::json::Value* node = nullptr;
            // cond_math runs parallel to conditions but may be shorter or hold nulls. The node
            // stays null unless the entry exists and check_math_node has nothing to report: with
            // two conditions and one tree, the second is drawn with its text and a null node.
            if (i < cap->cond_math.size() && cap->cond_math[i] && !cap->cond_math[i]->is_null() &&
                !ze::check_math_node(*cap->cond_math[i]))
                node = &*cap->cond_math[i];
            ImGui::PushID(static_cast<int>(i));
            draw_condition_formula(palette.text, palette.accent, node, cap->conditions[i]);
            ImGui::PopID();
        }
    }
}

void page_content_ui(App& app, const Palette& palette, float width) {
    ImGui::PushItemWidth(width);
    if (app.unread_question) {
        begin_frame("##unread", card_style(palette), width);
        const std::optional<ModelCapability> clicked =
            unread_question_ui(app.asked_question, *app.unread_question, palette);
        end_frame();
        space(10.0f);
        // Handled before the switch reads app.page, so a page opened here is drawn in this same
        // frame.
        if (clicked) {
            app.unread_question.reset();
            open_capability(app, clicked->model_id, clicked->key, true);
        }
    }
    switch (app.page.kind) {
    case AppPage::Kind::Home:
    case AppPage::Kind::ModelOverview: {
        // A copy, so the id stays valid for model_home_ui even when a click there changes
        // app.page.
        const std::string id = app.page.kind == AppPage::Kind::Home ? std::string(model_id) : app.page.model_id;
        model_home_ui(app, palette, id, width);
        break;
    }
    case AppPage::Kind::Capability:
        capability_page_content(app, *app.page.capability, palette, width);
        break;
    }
    space(24.0f);
    ImGui::PopItemWidth();
}

void page_area_ui(App& app, const Palette& palette) {
    if (app.scroll_to_top) {
        ImGui::SetScrollY(0.0f);
        app.scroll_to_top = false;
        // Read before page_content_ui, which takes focus_input away. ImGui scrolls a newly focused
        // box into view, which would push the question's card off the top; a value of 2 holds the
        // scroll at zero for the next two frames as well.
        app.keep_top_frames = app.focus_input && (app.question_reading || app.unread_question) ? 2 : 0;
    } else if (app.keep_top_frames > 0) {
        ImGui::SetScrollY(0.0f);
        --app.keep_top_frames;
    }
    const PageColumn column = page_column(ImGui::GetContentRegionAvail().x, ui_scale());
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + column.margin);
    // The group makes the lines that follow start at the shifted cursor too, not just the first
    // one.
    ImGui::BeginGroup();
    page_content_ui(app, palette, column.width);
    ImGui::EndGroup();
}

}  // namespace velmora
