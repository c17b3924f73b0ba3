// The model's three embedded data documents, as UTF-8 JSON texts that live
// for the whole process. The build assembles them from the sources under
// discrete-math/data and checks them there, so each text is valid JSON.
//
//   model_pack_json()       the model pack that load_pack reads into the Model
//   capability_data_json()  the desktop's capability data ("caps", "explain")
//   catalogue_json()        the catalogue of models with their topics
#pragma once

#include <string_view>

namespace dm {

std::string_view model_pack_json();
std::string_view capability_data_json();
std::string_view catalogue_json();

}  // namespace dm
