#pragma once

namespace animation {

class Animation;

// The running context's animation service; null outside a running system. A running
// context without the service stops the process.
Animation* runningAnimation();
// The same without stopping: null also while the context is tearing its services down.
Animation* findRunningAnimation();

}  // namespace animation
