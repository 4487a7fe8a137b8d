#pragma once
// The construction values of the classic chain, shared by its builder and by the
// generator that fits its network.

#include <array>
#include <memory>

#include "parlon/frontend/dnn_handler.h"
#include "parlon/frontend/pipeline.h"

namespace lumora::parlon::visemes {

inline constexpr double kClassicWindowSeconds = 0.016;
inline constexpr double kClassicShiftSeconds = 0.01;
inline constexpr double kClassicHangoverSeconds = 0.25;
inline constexpr int kClassicCoefficients = 13;
inline constexpr int kClassicContext = 4;
inline constexpr double kClassicMeanHalfLifeSeconds = 5.0;
inline constexpr double kClassicHighHz = 8000.0;

// Initial mean and mean square of the 13 coefficients.
extern const std::array<float, kClassicCoefficients> kClassicInitialMean;
extern const std::array<float, kClassicCoefficients> kClassicInitialMeanSquare;

// Appends framing, MFCCs, mean subtraction (with the given voice source) and the
// 4 + 4 frame context: the chain up to the network's input.
void addClassicFeatureChain(frontend::Pipeline& pipeline, double sampleRate,
                            const std::shared_ptr<frontend::VoiceActivity>& voice,
                            const std::array<float, kClassicCoefficients>& mean,
                            const std::array<float, kClassicCoefficients>& meanSquare);

}  // namespace lumora::parlon::visemes
