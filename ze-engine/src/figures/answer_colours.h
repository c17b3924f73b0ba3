// The colours a page gives the answer texts its figures shade by. A text
// keeps the colour it first took on the page, so that "yes" reads the same
// in every figure of it and in every legend:
//
//     first figure      yes, no        yes 0, no 1
//     second figure     no, yes        no 1, yes 0
//     third figure      no, maybe      no 1, maybe 2
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ze {

class AnswerColours {
public:
    // The colour (0 to 3, in the order of the series colours) of each of
    // one figure's texts, which are distinct: a text the page has coloured
    // keeps its colour where no other text of the figure holds it; a text
    // new to the page takes the first colour neither the page nor the
    // figure has given, else the first the figure has not.
    std::vector<size_t> of(const std::vector<std::string>& texts);

private:
    std::vector<std::pair<std::string, size_t>> given_;
};

}  // namespace ze
