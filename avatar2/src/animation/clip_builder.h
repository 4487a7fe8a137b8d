#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/clip.h"

namespace animation {

class Hierarchy;
class Pose;
class PoseMask;

// Records poses frame by frame and builds a clip that stores still tracks once.
class ClipBuilder {
 public:
  // The hierarchy must have its default pose.
  ClipBuilder(std::string name, std::shared_ptr<const Hierarchy> hierarchy, bool additive, bool looping,
              float frameTime);

  void setMask(const PoseMask& mask);
  void addFrame(const Pose& pose);
  std::unique_ptr<Clip> build() const;

 private:
  std::string name_;
  std::shared_ptr<const Hierarchy> hierarchy_;
  std::vector<std::uint8_t> recordJoints_;
  std::vector<std::uint8_t> recordFloats_;
  bool additive_;
  bool looping_;
  float frameTime_;
  std::vector<std::vector<math::Transform>> jointFrames_;
  std::vector<std::vector<float>> floatFrames_;
};

}  // namespace animation
