#pragma once

#include "core/kyx_math.h"

namespace tacx::interaction::proximity_field {

class IProximityField {
 public:
  virtual ~IProximityField() = default;
  virtual KYX::Vector3 computeClosestPoint(KYX::Vector3 point) const = 0;
};

// An oriented box: a pose and full edge lengths, each at least 1.1920929e-7.
class BoxProximityField final : public IProximityField {
 public:
  BoxProximityField(KYX::Pose pose, KYX::Vector3 size) : pose_(pose) { setSize(size); }

  void setPose(KYX::Pose pose) { pose_ = pose; }
  void setSize(KYX::Vector3 size);
  KYX::Vector3 size() const { return size_; }
  KYX::Pose pose() const { return pose_; }

  // The point of the box (surface or interior) closest to point.
  KYX::Vector3 computeClosestPoint(KYX::Vector3 point) const override;

 private:
  KYX::Pose pose_;
  KYX::Vector3 size_;
};

}  // namespace tacx::interaction::proximity_field
