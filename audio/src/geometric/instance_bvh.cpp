#include "geometric/instance_bvh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include <xmmintrin.h>

#include "propagation/vector_math.h"

namespace kyxa {
namespace {

constexpr float kBig = 3.4028235e38f;

// p' = p R + t with R the first three rows of the block and t its last row.
void transformPoint(const float block[4][4], const float in[3], float out[3]) {
  for (int j = 0; j < 3; ++j) out[j] = in[0] * block[0][j] + in[1] * block[1][j] + in[2] * block[2][j] + block[3][j];
}

void transformVector(const float block[4][4], const float in[3], float out[3]) {
  for (int j = 0; j < 3; ++j) out[j] = in[0] * block[0][j] + in[1] * block[1][j] + in[2] * block[2][j];
}

// The exact box of a transformed box, from its centre and half extents; an empty box
// stays empty.
BVH::Box transformBox(const float block[4][4], const BVH::Box& box) {
  BVH::Box out;
  if (box.minimum[0] > box.maximum[0] || box.minimum[1] > box.maximum[1] || box.minimum[2] > box.maximum[2]) {
    for (int a = 0; a < 3; ++a) out.minimum[a] = kBig, out.maximum[a] = -kBig;
    return out;
  }
  float centre[3], half[3], moved[3];
  for (int a = 0; a < 3; ++a) {
    centre[a] = 0.5f * (box.minimum[a] + box.maximum[a]);
    half[a] = 0.5f * (box.maximum[a] - box.minimum[a]);
  }
  transformPoint(block, centre, moved);
  for (int j = 0; j < 3; ++j) {
    const float extent =
        std::fabs(block[0][j]) * half[0] + std::fabs(block[1][j]) * half[1] + std::fabs(block[2][j]) * half[2];
    out.minimum[j] = moved[j] - extent;
    out.maximum[j] = moved[j] + extent;
  }
  return out;
}

}  // namespace

TransformPair TransformPair::fromAxes(const float axes[4][4]) {
  TransformPair pair{};
  for (int row = 0; row < 4; ++row)
    for (int j = 0; j < 3; ++j) pair.localToWorld[row][j] = axes[row][j];
  const float(*m)[4] = pair.localToWorld;
  const float cofactor[3][3] = {
      {m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2], m[0][1] * m[1][2] - m[0][2] * m[1][1]},
      {m[1][2] * m[2][0] - m[1][0] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0], m[0][2] * m[1][0] - m[0][0] * m[1][2]},
      {m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1], m[0][0] * m[1][1] - m[0][1] * m[1][0]}};
  const float determinant = m[0][0] * cofactor[0][0] + m[0][1] * cofactor[1][0] + m[0][2] * cofactor[2][0];
  const float scale = determinant != 0.0f ? 1.0f / determinant : 0.0f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) pair.worldToLocal[i][j] = cofactor[i][j] * scale;
  for (int j = 0; j < 3; ++j)
    pair.worldToLocal[3][j] =
        -(m[3][0] * pair.worldToLocal[0][j] + m[3][1] * pair.worldToLocal[1][j] + m[3][2] * pair.worldToLocal[2][j]);
  return pair;
}

void InstanceBVH::computeWorldBoxes() {
  for (std::size_t i = 0; i < instances.size(); ++i) {
    BVH::Box local;
    instances[i]->bounds(local);
    worldBoxes_[i] = transformBox(transforms[i].localToWorld, local);
  }
}

bool InstanceBVH::build() {
  try {
    worldBoxes_.resize(instances.size());
  } catch (const std::bad_alloc&) {
    worldBoxes_.clear();
    builtCount_ = 0;
    tree_.buildBoxes(nullptr, 0);
    return false;
  }
  computeWorldBoxes();
  builtCount_ = instances.size();
  return tree_.buildBoxes(worldBoxes_.data(), std::uint32_t(builtCount_));
}

void InstanceBVH::refit() {
  computeWorldBoxes();
  tree_.refit();
}

bool InstanceBVH::visitInstance(std::uint32_t index, kyxAudioRayData& ray, bool closest) const {
  const GeometryQuery& query = *instances[index];
  if (query.mask & ray.mask) return false;
  const TransformPair& pair = transforms[index];
  // The ray in the instance's space, four lanes at once in the scalar formulas' order
  // (the fourth lane, which queries ignore, comes back with the rest).
  const __m128 origin = _mm_loadu_ps(ray.origin);
  const __m128 direction = _mm_loadu_ps(ray.direction);
  const float(&m)[4][4] = pair.worldToLocal;
  const __m128 localOrigin = _mm_add_ps(prop::rowTimes(ray.origin, m), _mm_load_ps(m[3]));
  _mm_storeu_ps(ray.direction, prop::rowTimes(ray.direction, m));
  _mm_storeu_ps(ray.origin, localOrigin);
  const std::int32_t previous = ray.hitPrimitive;
  ray.hitPrimitive = -1;
  if (closest) {
    query.closestHit(ray);
  } else {
    query.anyHit(ray);
  }
  _mm_storeu_ps(ray.origin, origin);
  _mm_storeu_ps(ray.direction, direction);
  if (ray.hitPrimitive < 0) {
    ray.hitPrimitive = previous;
    return false;
  }
  const float local[3] = {ray.hitNormal[0], ray.hitNormal[1], ray.hitNormal[2]};
  transformVector(pair.localToWorld, local, ray.hitNormal);
  ray.hitInstance = index;
  return true;
}

namespace {

// Whether a ray may meet anything inside a world box within its distance range: a
// slab test of the box widened by 1e-5 of its coordinates' and the origin's
// magnitudes, far more than the rounding of the test, of the carry into an
// instance's space and of the triangle test's tolerance, so that it only turns
// away instances none of whose hits the ray could take. A slab the ray runs along
// with its origin on a face (0 x infinity) stays open.
struct RayReach {
  __m128 origin;
  __m128 inverse;  // the fourth lane NaN, so that it never limits the span
  float minimum;

  explicit RayReach(const kyxAudioRayData& ray) : minimum(ray.minimumDistance) {
    const float open = std::numeric_limits<float>::infinity();
    float inverses[4] = {0, 0, 0, std::numeric_limits<float>::quiet_NaN()};
    for (int a = 0; a < 3; ++a) inverses[a] = ray.direction[a] != 0.0f ? 1.0f / ray.direction[a] : open;
    origin = _mm_setr_ps(ray.origin[0], ray.origin[1], ray.origin[2], 0.0f);
    inverse = _mm_loadu_ps(inverses);
  }
  bool mayMeet(const BVH::Box& box, float nearest) const {
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 lo = _mm_setr_ps(box.minimum[0], box.minimum[1], box.minimum[2], 0.0f);
    const __m128 hi = _mm_setr_ps(box.maximum[0], box.maximum[1], box.maximum[2], 0.0f);
    // The largest of the three axes' |minimum| + |maximum| + |origin|, in every lane.
    __m128 pad = _mm_add_ps(_mm_add_ps(_mm_andnot_ps(sign, lo), _mm_andnot_ps(sign, hi)), _mm_andnot_ps(sign, origin));
    pad = _mm_max_ps(pad, _mm_shuffle_ps(pad, pad, _MM_SHUFFLE(3, 0, 2, 1)));
    pad = _mm_max_ps(pad, _mm_shuffle_ps(pad, pad, _MM_SHUFFLE(3, 1, 0, 2)));
    pad = _mm_mul_ps(_mm_shuffle_ps(pad, pad, _MM_SHUFFLE(0, 0, 0, 0)), _mm_set1_ps(1e-5f));
    const __m128 t0 = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(lo, pad), origin), inverse);
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_add_ps(hi, pad), origin), inverse);
    const __m128 undefined = _mm_cmpunord_ps(t0, t1);
    const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 entry = _mm_or_ps(_mm_andnot_ps(undefined, _mm_min_ps(t0, t1)),
                             _mm_and_ps(undefined, _mm_xor_ps(infinity, sign)));
    __m128 exit = _mm_or_ps(_mm_andnot_ps(undefined, _mm_max_ps(t0, t1)), _mm_and_ps(undefined, infinity));
    entry = _mm_max_ps(entry, _mm_movehl_ps(entry, entry));
    entry = _mm_max_ss(entry, _mm_shuffle_ps(entry, entry, _MM_SHUFFLE(1, 1, 1, 1)));
    exit = _mm_min_ps(exit, _mm_movehl_ps(exit, exit));
    exit = _mm_min_ss(exit, _mm_shuffle_ps(exit, exit, _MM_SHUFFLE(1, 1, 1, 1)));
    return !(std::max(minimum, _mm_cvtss_f32(entry)) > std::min(nearest, _mm_cvtss_f32(exit)));
  }
};

}  // namespace

// The closest hit walks every crossed leaf; any hit stops at the first instance hit.
// Of a crossed leaf's instances, those whose own world box the ray cannot reach are
// passed over (they could not be hit). With a single instance the tree's one box
// test comes before the geometry's own root, which culls the same rays in the
// geometry's space: the instance is asked at once.
bool InstanceBVH::rayQuery(kyxAudioRayData& ray, bool closest) const {
  if (builtCount_ == 1 && tree_.built()) return visitInstance(0, ray, closest);
  struct Walk {
    const InstanceBVH* self;
    bool closest;
    RayReach reach;
    bool hit = false;
  } walk{this, closest, RayReach(ray)};
  tree_.visitAlongRay(
      ray,
      [](void* user, std::uint32_t index, kyxAudioRayData& r) {
        auto& w = *static_cast<Walk*>(user);
        if (!w.reach.mayMeet(w.self->worldBoxes_[index], r.maximumDistance)) return false;
        const bool found = w.self->visitInstance(index, r, w.closest);
        w.hit = w.hit || found;
        return found && !w.closest;
      },
      &walk);
  return walk.hit;
}

// A single instance takes the fan in its space at once (the origin carried over
// once); through the instance tree each ray goes alone.
std::uint32_t InstanceBVH::fanHits(const RayFan& fan) const {
  const std::uint32_t rays = fan.all();
  if (builtCount_ == 1 && tree_.built()) {
    const GeometryQuery& query = *instances[0];
    if (query.mask & fan.mask) return 0;
    const float(&m)[4][4] = transforms[0].worldToLocal;
    RayFan local = fan;
    _mm_store_ps(local.origin, _mm_add_ps(prop::rowTimes(fan.origin, m), _mm_load_ps(m[3])));
    for (std::uint32_t r = 0; r < fan.count && r < RayFan::kCapacity; ++r)
      _mm_store_ps(local.direction[r], prop::rowTimes(fan.direction[r], m));
    return query.fanHits(local, rays);
  }
  return fan.eachAlone(rays, [this](kyxAudioRayData& ray) { return rayQuery(ray, false); });
}

namespace {

// A box query carried into the instances' spaces.
struct BoxWalk {
  const std::vector<const GeometryQuery*>& instances;
  const std::vector<TransformPair>& transforms;
  const BVH::Box& query;
  std::vector<std::uint32_t>* out;
  bool found = false;

  bool accepts(std::uint32_t index) const {
    return instances[index]->overlapsBox(transformBox(transforms[index].worldToLocal, query));
  }
};

}  // namespace

bool InstanceBVH::overlapsBox(const BVH::Box& query) const {
  BoxWalk walk{instances, transforms, query, nullptr};
  tree_.visitOverlapping(
      query,
      [](void* user, std::uint32_t index) {
        auto& w = *static_cast<BoxWalk*>(user);
        return w.found = w.accepts(index);
      },
      &walk);
  return walk.found;
}

void InstanceBVH::collectBox(const BVH::Box& query, std::vector<std::uint32_t>& out) const {
  BoxWalk walk{instances, transforms, query, &out};
  tree_.visitOverlapping(
      query,
      [](void* user, std::uint32_t index) {
        auto& w = *static_cast<BoxWalk*>(user);
        if (w.accepts(index)) w.out->push_back(index);
        return false;
      },
      &walk);
}

void InstanceBVH::traceClosest(void* hierarchy, kyxAudioRayData* ray) {
  static_cast<const InstanceBVH*>(hierarchy)->closestHit(*ray);
}

void InstanceBVH::traceAny(void* hierarchy, kyxAudioRayData* ray) {
  static_cast<const InstanceBVH*>(hierarchy)->anyHit(*ray);
}

}  // namespace kyxa
