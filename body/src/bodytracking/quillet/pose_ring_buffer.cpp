/*
 * Positions go into a vector used as a ring, with cursor_ as the next slot to write. While the
 * ring fills, cursor_ equals the entry count; once full, it points at the oldest entry. The step
 * estimates rely on that and report failure until the ring is full.
 */
#include "quillet/pose_ring_buffer.h"

#include <cmath>

namespace quillet {

namespace {

Vec3f minus(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float length(const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
Vec3f scaled(const Vec3f& v, float s) { return {v[0] * s, v[1] * s, v[2] * s}; }

}  // namespace

void PoseRingBuffer::clear() {
  entries_.clear();
  cursor_ = 0;
}

void PoseRingBuffer::setCapacity(size_t count) {
  if (count <= capacity_) return;
  capacity_ = count;
  entries_.reserve(count);
}

void PoseRingBuffer::push(const Vec3f& position, float timeStep) {
  if (entries_.size() == cursor_) {
    // Reached only with a capacity of 0, which becomes 1 so that the modulo below has a valid
    // divisor.
    if (entries_.size() == capacity_) setCapacity(capacity_ + 1);
    entries_.emplace_back();
  }
  Entry entry{position, {}, 0.0f};
  if (entries_.size() > 1 && timeStep > 0.0f) {
    // cursor_ has not moved yet, so fromNewest(0) is still the entry before this one.
    const Vec3f step = minus(position, fromNewest(0).position);
    const float d = length(step);
    if (d != 0.0f) entry.direction = scaled(step, 1.0f / d);
    entry.speed = d / timeStep;
  }
  entries_[cursor_] = entry;
  cursor_ = (cursor_ + 1) % capacity_;
}

// The cosine between the two steps times the ratio of slower to faster speed. In the same
// direction, half the speed and double the speed both score 0.5; a right angle scores 0.
float PoseRingBuffer::consistency(const Vec3f& position, float timeStep) const {
  if (entries_.size() < 2 || timeStep == 0.0f) return 0.0f;
  const Entry& newest = fromNewest(0);
  const Vec3f step = minus(position, newest.position);
  const float d = length(step);
  const Vec3f u = d != 0.0f ? scaled(step, 1.0f / d) : Vec3f{};
  float ratio = 0.0f;
  if (d / timeStep != 0.0f && newest.speed != 0.0f) {
    ratio = (d / timeStep) / newest.speed;
    if (ratio > 1.0f) ratio = 1.0f / ratio;
  }
  return (u[0] * newest.direction[0] + u[1] * newest.direction[1] + u[2] * newest.direction[2]) * ratio;
}

bool PoseRingBuffer::meanStep(Vec3f& out) const {
  if (entries_.size() != capacity_ || entries_.size() < 2) return false;
  // Consecutive differences from the oldest to the newest add up to newest minus oldest.
  const Vec3f span = minus(fromNewest(0).position, entries_[cursor_].position);
  // Positions 0, 0.01, 0.02, 0.03 and 0.05 give 0.05 / 4 = 0.0125.
  out = scaled(span, 1.0f / static_cast<float>(entries_.size() - 1));
  return true;
}

bool PoseRingBuffer::predictCurrent(Vec3f& out) const {
  Vec3f step;
  if (!meanStep(step)) return false;
  // Starting from the second-newest entry smooths the newest one: with the positions 0, 0.01,
  // 0.02, 0.03 and 0.05, the result is 0.0425 in place of 0.05.
  const Vec3f& previous = fromNewest(1).position;
  out = {previous[0] + step[0], previous[1] + step[1], previous[2] + step[2]};
  return true;
}

// On an empty ring the outputs are left untouched.
bool PoseRingBuffer::latest(Vec3f& position, Vec3f& direction, float& speed) const {
  if (entries_.empty()) return false;
  const Entry& newest = fromNewest(0);
  position = newest.position;
  direction = newest.direction;
  speed = newest.speed;
  return true;
}

bool PoseRingBuffer::latestPosition(Vec3f& out) const {
  if (entries_.empty()) return false;
  out = fromNewest(0).position;
  return true;
}

}  // namespace quillet
