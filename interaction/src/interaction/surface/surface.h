#pragma once

#include "core/kyx_math.h"

namespace tacx::core {

// An axis-aligned box: extents are half sizes, center = min + extents.
struct Bounds {
  KYX::Vector3 min, max, center, extents;
};

class IBounds {
 public:
  virtual ~IBounds() = default;
  virtual Bounds getBounds() const = 0;
};

}  // namespace tacx::core

namespace tacx::input {

class IPose {
 public:
  virtual ~IPose() = default;
  virtual KYX::Pose getPose() const = 0;
};

}  // namespace tacx::input

namespace tacx::interaction::surface {

// The direction may have any length.
struct SurfaceRay {
  KYX::Vector3 origin;
  KYX::Vector3 direction;
};

// Meaningful only when the query that filled it answered true.
struct SurfaceHit {
  KYX::Vector3 point;
  KYX::Vector3 normal;
  float distance = 0;
};

// maxDistance above 0 limits a query; 0 or less means no limit.
class ISurface : public input::IPose {
 public:
  virtual bool raycast(const SurfaceRay& ray, SurfaceHit& hit, float maxDistance) const = 0;
  virtual bool closestSurfacePoint(KYX::Vector3 point, SurfaceHit& hit, float maxDistance) const = 0;
};

// A surface cut out of a backing surface.
class ISurfacePatch : public ISurface {
 public:
  virtual ISurface& getBackingSurface() const = 0;
};

}  // namespace tacx::interaction::surface
