#include "sdk/streaming/streaming.h"

namespace avatar::streaming {

StreamingResult Streaming::preUpdate(float) { return {}; }
StreamingResult Streaming::postUpdate(float) { return {}; }

}  // namespace avatar::streaming
