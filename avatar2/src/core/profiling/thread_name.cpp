#include "core/profiling/thread_name.h"

#include "platform/threads.h"

namespace utils {

bool setCurrentThreadName(const std::string& name) {
  platform::setCurrentThreadName(name);
  return true;
}

}  // namespace utils
