#pragma once

#include <cstdint>

struct kyxAudioFlatContext;

namespace KyxHQ {

// One block of voice v under the context lock; input null renders the voice's tail.
// Writes the status bits and answers the last failing internal-context call.
std::int32_t spatializeVoice(kyxAudioFlatContext* context, std::int32_t v, std::uint32_t* status, float* left,
                             float* right, const float* input);

}  // namespace KyxHQ
