/*
 * Builds each constant on the heap and keeps only a reference to it, so no destructor runs at exit
 * and late readers still find the texts.
 */
#include "core/names/load_request_vocabulary.h"

namespace names::load_request {

// Order carries meaning: a key inserted in the middle would shift the fields after it.
const std::array<std::string, 12>& settingsKeys = *new const std::array<std::string, 12>{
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
const std::string& userIdKey = *new const std::string("user_id");
const std::string& nameKey = *new const std::string("name");
const std::string& assetSizeKey = *new const std::string("asset_size");
const std::string& failureReasonKey = *new const std::string("failure_reason");
const std::string& responseCodeKey = *new const std::string("response_code");

// State n is found at n - 1: state 7 reads index 6, "LOAD_SUCCESS". State 0 has no point.
const std::array<std::string, 9>& pointNames = *new const std::array<std::string, 9>{
    "REQUESTING_USER_SPEC",  "MODEL_LOADING_FROM_CDN", "MODEL_LOADING_FROM_URI",
    "MODEL_LOADING_FROM_MEMORY", "MODEL_PARSING_ASSET", "MODEL_LOADED",
    "LOAD_SUCCESS",          "LOAD_FAILED",            "LOAD_CANCELLED",
};

}  // namespace names::load_request
