#pragma once

namespace animation {

class Animation;

// The running context's animation service; null outside a running system. A running
// context without the service stops the process.
Animation* runningAnimation();

}  // namespace animation
