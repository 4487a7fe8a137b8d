#pragma once

#include <chrono>
#include <optional>

namespace platform {

// A signal that threads wait on, backed by an eventfd so that its descriptor can
// also be handed to poll together with other descriptors.
class Event {
 public:
  enum class Reset {
    Manual,     // stays set until reset(); releases every waiter
    Automatic,  // a wait that sees it set clears it; releases one waiter per set()
  };

  // Throws std::system_error when the system has no descriptor to spare.
  explicit Event(Reset reset = Reset::Automatic, bool initiallySet = false);

  // An eventfd made elsewhere (one received from another process, say); the event
  // owns the descriptor from now on.
  struct Adopt {
    int descriptor;
  };
  Event(Adopt adopted, Reset reset);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event();

  void set();
  void reset();

  // True once the event is set; false when the timeout passed first. No timeout
  // waits for ever; a zero timeout only looks.
  bool wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

  // Readable while the event is set.
  int nativeHandle() const { return fd_; }

 private:
  int fd_;
  Reset reset_;
};

}  // namespace platform
