// What a hand-written call gives, as one text for test tables: the repr of
// its value, or its error kind and message ("Value: T is above ..."; the
// kind alone when there is no message).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "handwritten/handwritten.h"
#include "runtime/pyfmt.h"

namespace ze {
inline namespace handwritten_test {

inline std::string text_of(const PyResult& r) {
    if (!r.ok()) {
        std::string out = py_error_kind_name(r.error().kind);
        if (!r.error().message.empty()) out += ": " + r.error().message;
        return out;
    }
    return py_repr(r.value());
}

inline std::string call_text(std::string_view name, std::vector<PyValue> args) {
    return text_of(call_handwritten(name, args));
}

}  // namespace handwritten_test
}  // namespace ze
