/*
 * Defines the fixed strings of load requests: the settings keys, the single field keys and the
 * names of the points a load passes through. They are std::string objects at namespace scope, so a
 * static initialiser in another source file cannot count on their being built yet.
 */
#include "startup_tables/load_request_vocabulary.h"

namespace startup_tables::load_request {

// The size is spelled out, so dropping a key without lowering it would leave an empty string at
// the end.
const std::array<std::string, 12> settingsKeys{
    "lod_flags",
    "manifestation_flags",
    "view_flags",
    "quality",
    "asset_timeout_ms",
    "asset_low_speed_time_seconds",
    "asset_low_speed_limit_bytes_per_second",
    "specification_timeout_ms",
    "specification_low_speed_time_seconds",
    "specification_low_speed_limit_bytes_per_second",
    "max_texture_memory_bytes",
    "num_lods_with_morp hs",  // sic: the key as the analytics back end knows it
};
const std::string userIdKey = "user_id";
const std::string nameKey = "name";
const std::string assetSizeKey = "asset_size";
const std::string failureReasonKey = "failure_reason";
const std::string responseCodeKey = "response_code";

const std::array<std::string, 9> pointNames{
    "REQUESTING_USER_SPEC",  "MODEL_LOADING_FROM_CDN", "MODEL_LOADING_FROM_URI",
    "MODEL_LOADING_FROM_MEMORY", "MODEL_PARSING_ASSET", "MODEL_LOADED",
    "LOAD_SUCCESS",          "LOAD_FAILED",            "LOAD_CANCELLED",
};

}  // namespace startup_tables::load_request
