#pragma once

#include "dsp/convolution/convolution.h"
#include "geometric/render_states.h"
#include "platform/sample_buffer.h"

namespace kyxa {

// Context flag: similar parametric pairs of a listener share late-reverb clusters.
constexpr std::uint32_t kLateReverbClusteringFlag = 1u << 18;

// Fade times of the listener reads, in seconds.
struct RenderFadeTimes {
  float sourceIn = 0.05f;
  float sourceOut = 0.05f;
  float routeIn = 0.05f;
  float routeOut = 0.05f;
  float modeSwitchIn = 0.2f;
  float modeSwitchOut = 0.2f;
  float directRoute = 0.05f;
  float decodeCrossfade = 0.02f;
  float reflectionFilter = 0.02f;  // cross-fade of a pair's new response
  float directFilter = 0.02f;      // cross-fade of a pair's new direct-path response
};

// What one listener read works with; a context member used only under the render
// lock, so that its arrays and buffers grow once and are then reused.
struct RenderList {
  ListenerRenderState* listener = nullptr;
  math::RecordArray<RenderPair*> pairs;
  math::RecordArray<Convolution::Stream> requests;
  SampleBuffer stepOutput;         // the step when the caller's block cannot take it directly
  SampleBuffer parametricScratch;  // a pair's parametric route while its gain ramps
  AlignedArray<float*, 8> targets;  // the step's output channels
};

}  // namespace kyxa
