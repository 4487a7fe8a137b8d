#pragma once

#include <cstdint>

#include "direct_renderer/directivity_filters.h"
#include "direct_renderer/hrtf_manager.h"
#include "direct_renderer/room_analyzer.h"
#include "direct_renderer/room_parameters.h"

namespace kyxa {
struct FlatLock;
}

namespace KyxHQ {

// The head model of the voices: head radius (m), then the shadow and near-field
// constants of the voice update.
struct HeadModel {
  float radius = 0.093f;
  float a = 0.19f;
  float b = 0.053f;
  float c = 0.1f;
  float shadowAngle = 2.6179938f;  // 150 degrees
  float d = 0.3f;
};

// What the direct renderer's parts share: the listener, the block format, the
// static and the active room, the reflection limits and the embedded directivity
// bank, HRTF manager and room analyzer.
struct RendererState {
  float listenerPosition[3] = {};
  float listenerRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::int32_t sampleRate = 48000;
  std::int32_t blockLength = 1024;
  RoomParameters room;
  RoomParameters* activeRoom = nullptr;  // the analyzer's smoothed room while the dynamic model runs
  bool reflectionJitter = true;
  std::int32_t maxReflections = 24;
  float sharedReverbWetLevel = 1.0f;
  std::int32_t renderMode = 0;  // 3: voices bypass the head-related filters
  HeadModel headModel;
  DirectivityFilterBank directivityBank;
  HRTFManager hrtfManager;
  RoomAnalyzer roomAnalyzer;
  float* scratch = nullptr;
  kyxa::FlatLock** lock = nullptr;

  // The context's initialisation of the renderer: format, head model, directivity
  // filters and the HRTF manager with the built-in set. 0, or the first failure.
  std::int32_t initialize(std::int32_t rate, std::int32_t block, float* scratchBlock, kyxa::FlatLock** contextLock,
                          const HRTFDataSet& builtin = builtinHRTFDataSet());
  RoomParameters& currentRoom() { return activeRoom ? *activeRoom : room; }
};

}  // namespace KyxHQ
