#pragma once

#include <memory>
#include <vector>

#include "dsp/convolution/convolution.h"
#include "platform/sample_buffer.h"
#include "rendering/paths/path_delay_renderer.h"

namespace kyxa {

// What render pairs released on the update side leave behind: their sample buffers,
// delay rings and filters, taken out under the render lock and freed with this
// record after it, so that the audio thread never waits for the freeing.
struct RetiredPairs {
  struct Buffers {
    SampleBuffer mix;
    SampleBuffer directOutput;
    PathDelayRenderer directPath;
    std::unique_ptr<Convolution::Filter> filters[2];
  };
  RetiredPairs();
  RetiredPairs(const RetiredPairs&) = delete;
  RetiredPairs& operator=(const RetiredPairs&) = delete;
  ~RetiredPairs();

  std::vector<Buffers> buffers;
};

}  // namespace kyxa
