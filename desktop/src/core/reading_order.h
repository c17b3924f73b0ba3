// Text in the order the window draws it. The toolkit draws a line's
// characters left to right as they are stored; a right-to-left run (Hebrew,
// Arabic) stored in logical order would read backwards ("הפיח" for חיפה).
// ICU's bidirectional algorithm resolves each character's level over a whole
// paragraph (left to right, as the window's own texts are), and each line the
// paragraph is wrapped into is then put in visual order on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct UBiDi;

namespace velmora {

class ReadingOrder {
public:
    // One paragraph, in logical order (a line break belongs to no paragraph:
    // it is kept as a character that ends nothing here). A view: the text
    // must outlive this.
    explicit ReadingOrder(std::string_view paragraph);

    // The paragraph as it is measured and wrapped: the text given, its
    // Arabic letters in the joined forms the fonts draw (the toolkit does
    // not join letters itself; lam and alef make one ligature, so this may
    // be shorter than the text given), still in logical order.
    std::string_view text() const { return mixed_ ? std::string_view(shaped_) : given_; }

    // Whether a character runs right to left: otherwise every line is drawn
    // as it is stored.
    bool mixed() const { return mixed_; }

    // The bytes [begin, end) of text(), one line of it as wrapped (both at
    // character bounds), in the order drawn left to right: each
    // right-to-left run reversed, a mark kept after its letter, a bracket in
    // it mirrored.
    std::string line(size_t begin, size_t end);

private:
    struct CloseBidi {
        void operator()(UBiDi* bidi) const;
    };

    void append_visual(int32_t begin, int32_t end, std::string& out);

    std::string_view given_;  // the paragraph as given: the caller's, alive while this is
    std::string shaped_;      // the paragraph shaped, when mixed
    bool mixed_ = false;
    std::u16string units_;               // text() in UTF-16, which the paragraph's levels point into
    std::vector<size_t> starts_;         // byte offset of each character of text(), and text().size()
    std::vector<int32_t> unit_starts_;   // the same characters' offsets in units_, and units_.size()
    std::unique_ptr<UBiDi, CloseBidi> paragraph_;  // the levels, resolved over the paragraph
    std::unique_ptr<UBiDi, CloseBidi> line_;       // one line of it at a time
};

// One line alone (its own paragraph) in the order drawn left to right.
std::string reading_order(std::string_view line);

}  // namespace velmora
