#include "core/app_info.h"

#include <fmt/format.h>

#include "core/data.h"

namespace velmora {

std::string window_title() {
    const IndexModel* own = find_index_model(catalogue_index(), model_id);
    return own != nullptr ? "Velmora " + own->display : std::string("Velmora");
}

// A fixed text, not derived from the model id (whose underscore a shell
// name would not carry).
std::string program_name() { return fmt::format("velmora-{}", "discrete-math"); }

}  // namespace velmora
