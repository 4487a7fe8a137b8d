// The parameter JSON of body characters, read against the built-in simple model:
// the first byte picks the reader (limits, transform, parameter sets, pose
// constraints), the rest is the JSON text.
#include <cstddef>
#include <cstdint>
#include <exception>

#include <nlohmann/json.hpp>

#include "bodytracking/builtin_body_models.h"
#include "kinetra/parameter_limits_json.h"
#include "kinetra/parameter_transform_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kinetra::Character character = KYXBodyTracking::loadBuiltinCharacter(
      KYXBodyTracking::builtinBodyModel(KYXBodyTracking::BodyModelVersion::SUPERSIMPLE));
  if (size == 0) return 0;
  const nlohmann::json value = nlohmann::json::parse(data + 1, data + size, nullptr, false);
  if (value.is_discarded()) return 0;
  try {
    switch (data[0] % 4) {
      case 0: kinetra::parameterLimitsFromJson(value, character); break;
      case 1: kinetra::parameterTransformFromJson(value, character); break;
      case 2: kinetra::parameterSetsFromJson(value, character); break;
      default: kinetra::poseConstraintsFromJson(value, character); break;
    }
  } catch (const std::exception&) {
    // A malformed document is refused with an exception: the expected outcome.
  }
  return 0;
}
