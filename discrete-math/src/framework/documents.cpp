/*
 * Pairs each linked-in byte array with its size symbol and returns a string_view straight onto
 * those bytes, without copying or parsing.
 */
#include "framework/documents.h"

#include <cstddef>

// Linked in by ze_embed from the documents that the build assembles.
extern "C" {
// The array's bound is not known here, so sizeof cannot give its length; the size symbol must.
extern const unsigned char dm_model_pack_json[];
extern const std::size_t dm_model_pack_json_size;
extern const unsigned char dm_capability_data_json[];
extern const std::size_t dm_capability_data_json_size;
extern const unsigned char dm_catalogue_json[];
extern const std::size_t dm_catalogue_json_size;
}

namespace dm {

namespace {
std::string_view view(const unsigned char* bytes, std::size_t size) {
    // char may alias unsigned char, so the cast is well defined.
    return {reinterpret_cast<const char*>(bytes), size};
}
}  // namespace

std::string_view model_pack_json() { return view(dm_model_pack_json, dm_model_pack_json_size); }
std::string_view capability_data_json() { return view(dm_capability_data_json, dm_capability_data_json_size); }
std::string_view catalogue_json() { return view(dm_catalogue_json, dm_catalogue_json_size); }

}  // namespace dm
