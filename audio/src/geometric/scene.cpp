/*
 * Gives a new scene its default air and its update state, and detaches a dying scene from the
 * result it still holds.
 */
#include "geometric/scene.h"

#include "geometric/scene_result.h"

namespace kyxa {
namespace {

constexpr float kAirTemperature = 20.0f;   // °C
constexpr float kAirPressure = 101.325f;   // kPa
constexpr float kAirHumidity = 50.0f;      // %

}  // namespace
}  // namespace kyxa

kyxAudioScene_::kyxAudioScene_(kyxa::GeometricAudioContext* owner)
    : air(kyxa::Medium::makeAir(kyxa::kAirTemperature, kyxa::kAirPressure, kyxa::kAirHumidity,
                                kyxa::kMediumMinFrequency, kyxa::kMediumMaxFrequency, kyxa::kMediumPointCount)),
      context(owner),
      update(owner, this) {
  // Room for eight entries in each list before the first reallocation.
  objects.reserve(8);
  sources.reserve(8);
  listeners.reserve(8);
  controlVolumes.reserve(8);
  impulseResponses.reserve(8);
}

kyxAudioScene_::~kyxAudioScene_() {
  if (result) static_cast<kyxAudioSceneResult_*>(result)->detach(this);
}
