// Text in the order the window draws it. The toolkit draws a line's
// characters left to right as they are stored; a right-to-left run (Hebrew,
// Arabic) stored in logical order would read backwards ("הפיח" for חיפה).
// GNU FriBidi resolves each character's direction over a whole paragraph,
// and each line the paragraph is wrapped into is then put in visual order
// (Unicode's bidirectional algorithm, the paragraph left to right as the
// window's own texts are).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <fribidi.h>

namespace velmora {

class ReadingOrder {
public:
    // One paragraph, in logical order (a line break belongs to no paragraph:
    // it is kept as a character that ends nothing here). A view: the text
    // must outlive this.
    explicit ReadingOrder(std::string_view paragraph);

    // The paragraph as it is measured and wrapped: the text given, its
    // Arabic letters in the joined forms the fonts draw (the toolkit does
    // not join letters itself), still in logical order.
    std::string_view text() const { return mixed_ ? std::string_view(shaped_) : given_; }

    // Whether a character runs right to left: otherwise every line is drawn
    // as it is stored.
    bool mixed() const { return mixed_; }

    // The bytes [begin, end) of text(), one line of it as wrapped (both at
    // character bounds), in the order drawn left to right: each
    // right-to-left run reversed, a bracket in it mirrored.
    std::string line(size_t begin, size_t end);

private:
    std::string_view given_;  // the paragraph as given: the caller's, alive while this is
    std::string shaped_;      // the paragraph shaped, when mixed
    bool mixed_ = false;
    std::vector<FriBidiChar> chars_;        // text()'s characters, shaped
    std::vector<size_t> starts_;            // byte offset of each character, and text().size()
    std::vector<FriBidiCharType> types_;
    std::vector<FriBidiLevel> levels_;
    FriBidiParType direction_ = FRIBIDI_PAR_LTR;
};

// One line alone (its own paragraph) in the order drawn left to right.
std::string reading_order(std::string_view line);

}  // namespace velmora
