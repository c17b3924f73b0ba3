#include "ask/form_roles.h"

namespace ze {

std::vector<std::string> form_token_inputs(const DocumentedForm& form, size_t count) {
    std::vector<std::string> out(count);
    for (const FormInput& in : form.inputs) {
        if (!in.value.slot || in.value.slot->position >= count) continue;
        std::string& role = out[in.value.slot->position];
        // Elements of one list are slots of the inputs they fill, in order.
        role = role.empty() ? in.name : role + "," + in.name;
    }
    return out;
}

}  // namespace ze
