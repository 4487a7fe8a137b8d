#include "sdk/streaming/streaming.h"

namespace avatar::streaming {

kyxAvatar2Result toKyxAvatar2Result(const StreamingResult& result) {
  return result ? kyxAvatar2Result_Success : kyxAvatar2Result_Unknown;
}

StreamingResult Streaming::preUpdate(float) { return {}; }
StreamingResult Streaming::postUpdate(float) { return {}; }

}  // namespace avatar::streaming
