// The latest positions of one tracked hand, each with the direction and speed of the
// step that led to it.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace quillet {

using Vec3f = std::array<float, 3>;

class PoseRingBuffer {
 public:
  struct Entry {
    Vec3f position{};
    Vec3f direction{};  // unit, or zero for the first entry, a zero step or a time step not above 0
    float speed = 0.0f;
  };

  virtual ~PoseRingBuffer() = default;
  // Drops every entry; the capacity stays.
  virtual void clear();
  // Room for at least count entries; never shrinks.
  virtual void setCapacity(size_t count);
  // How well a new position continues the newest step: 1 for the same direction at the
  // same speed, down to -1.
  virtual float consistency(const Vec3f& position, float timeStep) const;
  virtual void push(const Vec3f& position, float timeStep);
  // The mean displacement per push over a full ring.
  virtual bool meanStep(Vec3f& out) const;
  // The second-newest position plus the mean step.
  virtual bool predictCurrent(Vec3f& out) const;
  virtual bool latest(Vec3f& position, Vec3f& direction, float& speed) const;
  virtual bool latestPosition(Vec3f& out) const;

  size_t capacity() const { return capacity_; }
  size_t size() const { return entries_.size(); }

 private:
  const Entry& fromNewest(size_t back) const { return entries_[(cursor_ + capacity_ - 1 - back) % capacity_]; }

  std::vector<Entry> entries_;
  size_t capacity_ = 0;
  size_t cursor_ = 0;
};

}  // namespace quillet
