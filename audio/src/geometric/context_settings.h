#pragma once

#include <cstdint>

#include "QuenbyXRAudioRecords.h"
#include "platform/memory.h"

namespace kyxa {

struct FrequencyBand {
  float centre;
  float upperEdge;
};

// Settings of a geometric context fixed when it is built (the sample rate changes
// through setSampleRate). The fields without a name of their own are initial values
// of the tracer and the renderer.
struct EngineSettings {
  AlignedArray<FrequencyBand> bands;
  float sampleRate = 44100.0f;
  std::uint64_t sizes[2] = {1024, 512};
  std::uint64_t count = 2;
  std::uint64_t largerOrder = 3;
  std::uint64_t shOrder = 3;        // context property 4
  std::uint64_t secondShOrder = 1;  // context property 5
  std::uint64_t largerOrderCopy = 3;
  std::uint64_t counts[2] = {128, 9};
  std::uint64_t updateThreadCount = 1;
  std::uint64_t moreCounts[5] = {4, 8, 8, 32, 4};
  float constants[26] = {0.05f, 0.05f, 0.05f, 0.2f, 0.5f, 1.0f,   0.02f,   0.02f, 0.005f,
                         0.2f,  0.2f,  0.005f, 1.0f, 0.1f, 0.1f,  2.0f,    0.0001f, 0.5f,
                         0.1f,  10.0f, 12.0f, 4.0f, 1.0f, 0.2f,  40.0f,   400.0f};
  float constant = 10.0f;
  float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float lastConstant = 0.001f;

  // Seconds between rebuilds of a scene's hierarchies.
  float hierarchyRebuildInterval() const { return constants[22]; }
  // Fills the four bands spread logarithmically over 40 Hz .. 15 kHz; false when
  // memory is short.
  bool buildBands();
};

// The block of context parameters: the host writes the current one, a full scene
// update copies it into the applied one. Fields are in block order; the comment
// names the context property that reaches each.
struct ContextParameters {
  std::uint64_t count7 = 500;    // 7
  std::uint64_t count9 = 200;    // 9
  std::uint64_t count8 = 500;    // 8
  std::uint64_t count14 = 5;     // 14
  std::uint64_t count15 = 200;   // 15
  std::uint64_t countA = 10;
  std::uint64_t count11 = 10;    // 11
  std::uint64_t count10 = 100;   // 10
  std::uint64_t countsB[2] = {10, 10};
  float valueC = 0.1f;
  std::uint64_t count16 = 4;     // 16
  std::uint64_t count21 = 8;     // 21
  float value22 = 4.5f;          // 22
  float value23 = 0.75f;         // 23
  std::uint64_t tracingThreadCount = 1;  // 1: threads of "KYXA Worker"
  float effortScale = 1.0f;      // 2
  float syncBudget = 0.0005f;    // 12: seconds of the synchronous step
  float asyncBudget = 0.05f;     // 13: seconds of the asynchronous step
  float value20 = 0.03f;         // 20
  float valuesD[6] = {0.1f, 3.0f, 1.0f, 1.5f, 1.5f, 10.0f};
  float value0 = 1.0f;           // 0
  float effortBounds[2] = {0.01f, 2.0f};
  float value17 = 0.0f;          // 17
  float value18 = 0.0f;          // 18
  float value19 = 0.1f;          // 19
  kyxAudioContextFlags flags = KYX_AUDIO_CONTEXT_DEFAULT_FLAGS;
};

// Reads or writes a property that lives in the parameter block; false for a number
// the block does not hold. A write clamps the value by the property's rule, and
// truncates it for an integer field.
bool readParameter(const ContextParameters& block, std::int32_t property, float& value);
bool writeParameter(ContextParameters& block, std::int32_t property, float value);

}  // namespace kyxa
