#pragma once

#include <cstdint>

#include "QuenbyXRAudioRecords.h"

namespace kyxa {

// The operations of a geometric audio context, in slot order.
struct AudioContext {
  virtual ~AudioContext() = default;
  virtual bool initialize() = 0;
  virtual bool deinitialize() = 0;
  virtual bool getPropertyf(std::int32_t property, float* value) = 0;
  virtual bool setPropertyf(std::int32_t property, float value) = 0;
  virtual void setSampleRate(float rate) = 0;
  virtual bool getFrequencyBandCenters(float* centres, std::uint64_t capacity) = 0;
  virtual std::uint64_t getThreadAffinity() = 0;
  virtual bool setThreadAffinity(std::uint64_t mask) = 0;
  virtual void getFlags(kyxAudioContextFlags* flags) = 0;
  virtual bool setFlags(kyxAudioContextFlags flags) = 0;
};

}  // namespace kyxa
