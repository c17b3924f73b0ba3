/*
 * Gives each text of a figure a colour index: texts already recorded claim their colours first,
 * then the others take what is left, and new ones are recorded for later figures.
 */
#include "figures/answer_colours.h"

#include <array>
#include <optional>

namespace ze {

namespace {

constexpr size_t kColours = 4;

}  // namespace

std::vector<size_t> AnswerColours::of(const std::vector<std::string>& texts) {
    const auto given = [&](const std::string& text) -> std::optional<size_t> {
        for (const auto& [t, colour] : given_)
            if (t == text) return colour;
        return std::nullopt;
    };
    const auto on_page = [&](size_t colour) {
        for (const auto& entry : given_)
            if (entry.second == colour) return true;
        return false;
    };
    std::vector<std::optional<size_t>> chosen(texts.size());
    std::array<bool, kColours> taken{};
    // With yes 0 and no 1 recorded, the texts maybe, no give no 1 here and maybe 2 below.
    for (size_t i = 0; i < texts.size(); ++i)
        if (const std::optional<size_t> colour = given(texts[i]); colour && !taken[*colour]) {
            chosen[i] = colour;
            taken[*colour] = true;
        }
    std::vector<size_t> out;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!chosen[i]) {
            // More texts than colours wrap round, as a legend of more
            // than four entries would.
            size_t colour = i % kColours;
            bool found = false;
            // The second round allows colours used elsewhere on the page, which a fifth text needs
            // once four are recorded.
            for (const bool page_too : {true, false}) {
                for (size_t c = 0; c < kColours && !found; ++c)
                    if (!taken[c] && !(page_too && on_page(c))) {
                        colour = c;
                        found = true;
                    }
            }
            taken[colour] = true;
            chosen[i] = colour;
            // A known text displaced from its colour keeps its old record, so later figures try
            // that colour first.
            if (!given(texts[i])) given_.emplace_back(texts[i], colour);
        }
        out.push_back(*chosen[i]);
    }
    return out;
}

}  // namespace ze
