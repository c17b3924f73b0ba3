#include "core/reading_order.h"

#include <algorithm>

#include "base/font_chars.h"
#include "base/utf8.h"

namespace velmora {

namespace {

// Whether a character of this type opens or runs right to left: a letter
// of a right-to-left script, or a mark that makes a run so.
bool turns_right_to_left(FriBidiCharType type) {
    return FRIBIDI_IS_RTL(type) ||
           type == FRIBIDI_TYPE_RLE || type == FRIBIDI_TYPE_RLO || type == FRIBIDI_TYPE_RLI;
}

}  // namespace

ReadingOrder::ReadingOrder(std::string_view paragraph) : given_(paragraph) {
    // Most texts are plain ASCII: nothing in them runs right to left.
    if (ze::ascii_prefix_length(paragraph) == paragraph.size()) return;
    for (size_t i = 0; i < paragraph.size();) {
        starts_.push_back(i);
        chars_.push_back(ze::next_utf8_char(paragraph, i));
    }
    starts_.push_back(paragraph.size());
    const auto n = static_cast<FriBidiStrIndex>(chars_.size());
    types_.resize(chars_.size());
    fribidi_get_bidi_types(chars_.data(), n, types_.data());
    mixed_ = std::any_of(types_.begin(), types_.end(), turns_right_to_left);
    if (!mixed_) return;
    std::vector<FriBidiBracketType> brackets(chars_.size());
    fribidi_get_bracket_types(chars_.data(), n, types_.data(), brackets.data());
    levels_.resize(chars_.size());
    direction_ = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types_.data(), brackets.data(), n, &direction_, levels_.data()) == 0) {
        // FriBidi could not allocate: drawn as stored, as before.
        mixed_ = false;
        return;
    }
    // Arabic letters joined, where DejaVu Sans has the joined form; a
    // bracket of a right-to-left run mirrored.
    std::vector<FriBidiJoiningType> joining(chars_.size());
    fribidi_get_joining_types(chars_.data(), n, joining.data());
    std::vector<FriBidiArabicProp> arabic(joining.begin(), joining.end());
    fribidi_join_arabic(types_.data(), n, levels_.data(), arabic.data());
    std::vector<FriBidiChar> shaped = chars_;
    fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_SHAPE_ARAB_PRES, levels_.data(), n, arabic.data(),
                  shaped.data());
    for (size_t k = 0; k < chars_.size(); ++k) {
        if (shaped[k] != chars_[k] && ze::font_draws_char(shaped[k])) chars_[k] = shaped[k];
        starts_[k] = shaped_.size();
        ze::append_utf8(shaped_, chars_[k]);
    }
    starts_.back() = shaped_.size();
}

std::string ReadingOrder::line(size_t begin, size_t end) {
    if (!mixed_) return std::string(given_.substr(begin, end - begin));
    const auto first = static_cast<size_t>(std::lower_bound(starts_.begin(), starts_.end(), begin) - starts_.begin());
    const auto last = static_cast<size_t>(std::lower_bound(starts_.begin(), starts_.end(), end) - starts_.begin());
    std::vector<FriBidiChar> visual(chars_.begin(), chars_.end());
    // 0 only when FriBidi could not allocate: the line is then drawn as stored.
    if (last > first &&
        fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types_.data(), static_cast<FriBidiStrIndex>(last - first),
                             static_cast<FriBidiStrIndex>(first), direction_, levels_.data(), visual.data(),
                             nullptr) == 0)
        visual = chars_;
    std::string out;
    out.reserve(end - begin);
    for (size_t k = first; k < last; ++k) ze::append_utf8(out, visual[k]);
    return out;
}

std::string reading_order(std::string_view line) {
    ReadingOrder order(line);
    return order.line(0, order.text().size());
}

}  // namespace velmora
