#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace lumora::perflogger {

// A named value attached to a performance marker or point. The alternatives are in
// tag order: 0 empty, 1 text, 2 integer, 3 double, 4 boolean, 5-8 lists of those.
struct Annotation {
  using Value = std::variant<std::monostate, std::string, std::int64_t, double, bool, std::vector<std::string>,
                             std::vector<std::int64_t>, std::vector<double>, std::vector<bool>>;
  std::string key;
  Value value;
};

}  // namespace lumora::perflogger

namespace avatar::analytics {

using Annotations = std::vector<lumora::perflogger::Annotation>;

// A running performance marker; destroying it ends it, handing the end callback the
// success flag as it is then.
class PerfMarker {
 public:
  using EndCallback = std::function<void(bool success)>;

  PerfMarker(std::int32_t markerId, std::int32_t instanceKey, bool success, EndCallback end)
      : markerId(markerId), instanceKey(instanceKey), success(success), end_(std::move(end)) {}
  PerfMarker(const PerfMarker&) = delete;
  PerfMarker& operator=(const PerfMarker&) = delete;
  ~PerfMarker() {
    if (end_) end_(success);
  }

  const std::int32_t markerId;
  const std::int32_t instanceKey;
  bool success;

 private:
  EndCallback end_;
};

// Records points and annotations on running markers.
class IPerfLogger {
 public:
  virtual ~IPerfLogger() = default;
  // The provider may be called at any time, any number of times.
  virtual void markerAnnotate(std::int32_t markerId, std::int32_t instanceKey,
                              std::function<Annotations()> provider) = 0;
  virtual void markerPoint(std::int32_t markerId, const std::string& name, Annotations annotations,
                           std::int32_t level, bool flag, std::int32_t instanceKey, std::int64_t timestamp) = 0;
  virtual void markerPoint(std::int32_t markerId, const std::string& name, std::int32_t level,
                           std::int32_t instanceKey, std::int64_t timestamp) = 0;
};

}  // namespace avatar::analytics
