/*
 * Copies a scene's enabled listeners and sources into the flat entries of the publish snapshot,
 * with placement carried ahead in time, bounds, attached shapes and directivity. Shapes are first
 * stored by index and linked once the sphere and mesh lists are filled, and only then are the
 * objects added. A full update also refreshes shared references, estimates and control volumes,
 * and drops stale states. linkDirectivityPatterns runs on a filled snapshot to fetch the patterns
 * again and pass them on to the virtual sources.
 */
#include "propagation/scene_snapshot.h"

#include <algorithm>
#include <cmath>

#include "geometric/geometric_audio_context.h"
#include "geometric/instance_bvh.h"
#include "geometric/records.h"
#include "geometric/scene.h"
#include "propagation/curve_bands.h"
#include "propagation/directivity.h"
#include "propagation/object_snapshot.h"
#include "propagation/propagation_state.h"
#include "propagation/surface_samplers.h"
#include "propagation/virtual_sources.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kExtrapolatePositions = 0x400000;
constexpr std::uint32_t kExtrapolateRotations = 0x200000;

struct Extrapolation {
  float positions = 0.0f;  // seconds, or 0 when the flag is off
  float rotations = 0.0f;
};

// The latency over which positions are carried ahead: the two latency terms, the
// last publish time and 1.5 times a listener's lead, at most the maximum
// extrapolation time.
float latency(const ContextParameters& parameters, float publishTime, float lead) {
  // Terms of 0.02, 0.01 and 0.005 with a lead of 0.01 give 0.05 s, cut to 0.04 if that is the
  // maximum. The inner fmax keeps the upper bound from falling below 0, which std::clamp requires.
  const float t = parameters.value17 + parameters.value18 + publishTime + 1.5f * lead;
  return std::clamp(t, 0.0f, std::fmax(0.0f, parameters.value19));
}

// A listener's lead: the latency of the convolution its render state reports (0
// until the render pass made its instance).
float leadTime(const kyxAudioListener_& listener) { return listener.convolutionLatencies[0]; }

// The levels the listener's pairs stay audible above, per band: its hearing threshold
// shifted by 40 dB less its gain plus its level offset, as sound pressures (the
// threshold's 0 dB is 20 micropascals) that square to the responses' energies.
void computeBandLevels(const kyxAudioListener_& listener, const EngineSettings& settings, float out[4]) {
  constexpr float kPressureReferenceDb = -93.9794f;  // 20 log10(20e-6)
  // A higher gain lowers the level: with no offset, 10 dB of gain turns 40 into 30, so quieter
  // pairs stay audible to a louder listener.
  const float level = 40.0f - listener.directGainDb + listener.levelOffsetDb;
  bandGains(listener.hearingThreshold, level + kPressureReferenceDb, settings.bands.data(), settings.bands.size(), out);
}

// Rows 0 to 2 of the entry's rotation are the record's local axes and column 3 is its position.
// The other helpers, worldBox among them, rely on this having run first.
void copyPlacement(const PointRecord& record, PointEntry& entry, const Extrapolation& ahead) {
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 4; ++i) entry.rotation[r][i] = record.transform.columns[r][i];
  for (int i = 0; i < 4; ++i) {
    entry.position[i] = record.transform.columns[3][i];
    entry.velocity[i] = record.vectors[0].values[i];
    entry.angularVelocity[i] = record.vectors[1].values[i];
    entry.localCentre[i] = record.vectors[2].values[i];
  }
  // Linear motion: 2 units per second over 0.05 s shifts the position by 0.1. With extrapolation
  // off the factor is 0 and the position stays as recorded.
  for (int i = 0; i < 3; ++i) entry.position[i] += ahead.positions * entry.velocity[i];
  if (ahead.rotations != 0.0f) turnRows(entry.rotation, entry.angularVelocity, ahead.rotations);
  entry.position[3] = entry.localCentre[3] = 0.0f;
  entry.radius = record.radius;
  // Last, because the inverse has to match the position and rotation as carried ahead.
  entry.computeInverse();
}

void copyAxes(const EngineSettings& settings, PointEntry& entry) {
  for (int a = 0; a < 3; ++a) {
    for (int i = 0; i < 3; ++i) entry.axes[a][i] = settings.axes[a][i];
    entry.axes[a][3] = 0.0f;
  }
}

// Mode and per-band exponents c / (1 - c) of the record's directivity curve; mode 1
// (harmonic data) holds once the entry's pattern does.
void computeDirectivityShape(const PointRecord& record, const EngineSettings& settings, PointEntry& entry) {
  const std::int32_t mode = record.directivityMode;
  entry.directivityMode = 0;
  // Needs entry.pattern to be set beforehand. Without coefficients the mode falls back to 0, and
  // the per-band exponents are left alone either way.
  if (mode == 1) {
    entry.directivityMode = entry.pattern.coefficients ? 1u : 0u;
    return;
  }
  if (mode <= 0 || record.directivity.points().empty()) return;
  entry.directivityMode = std::uint32_t(mode);
  // Each band begins where the one before it ended, so lower trails the upper edges, starting at
  // 0.
  float lower = 0.0f;
  for (std::size_t b = 0; b < 4 && b < settings.bands.size(); ++b) {
    // A curve value of 0.5 gives an exponent of 1 and 0.9 gives 9. The cap of 0.999 limits it to
    // 999 and keeps the division away from zero.
    const float c = std::clamp(record.directivity.getBandValue(lower, settings.bands[b].upperEdge), 0.0f, 0.999f);
    entry.directivityShape[b] = c / (1.0f - c);
    lower = settings.bands[b].upperEdge;
  }
}

// The attached shapes' data, kept until the primitive lists stand.
struct ShapeLists {
  std::vector<SphereSurface>& spheres;
  std::vector<MeshSurface>& meshes;
};

// The emitter of a sphere: its centre and radius, area 4 pi r^2.
void buildSpherePrimitive(const SphereGeometry& sphere, ObjectPrimitive& primitive, ShapeLists& shapes) {
  SphereSurface surface;
  for (int i = 0; i < 3; ++i) surface.centre[i] = sphere.centre[i];
  surface.radius = sphere.radius;
  primitive.sample = sampleSphereSurface;
  primitive.area = 12.566371f * surface.radius * surface.radius;
  for (int i = 0; i < 3; ++i) {
    primitive.boundsMin[i] = surface.centre[i] - surface.radius;
    primitive.boundsMax[i] = surface.centre[i] + surface.radius;
  }
  // An index rather than an address, as the list can still grow and move its elements.
  primitive.dataIndex = std::uint32_t(shapes.spheres.size());
  shapes.spheres.push_back(surface);
}

// The emitter of a mesh: its area table, its total area and its bounds (empty
// without a triangle hierarchy). False for a mesh without vertices or triangles, or
// whose table is older than the mesh (the upload builds it with the mesh).
bool buildMeshPrimitive(MeshGeometry& geometry, ObjectPrimitive& primitive, ShapeLists& shapes) {
  MeshGeometryData& mesh = geometry.mesh;
  if (mesh.vertices.empty() || mesh.triangles.empty()) return false;
  // Checked before anything is written, so a refused mesh leaves the primitive and the lists as
  // they were.
  if (mesh.areas.version() != mesh.version) return false;
  primitive.sample = sampleMeshSurface;
  primitive.area = mesh.areas.totalArea();
  // Without a built tree this inverted box remains, and its negative extents tell attachShape to
  // keep the entry's own bounds.
  BVH::Box bounds{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
  if (mesh.query.tree.built()) mesh.query.tree.bounds(bounds);
  for (int i = 0; i < 3; ++i) {
    primitive.boundsMin[i] = bounds.minimum[i];
    primitive.boundsMax[i] = bounds.maximum[i];
  }
  primitive.dataIndex = std::uint32_t(shapes.meshes.size());
  shapes.meshes.push_back({&mesh, &mesh.areas});
  // Reached after the mesh was appended; the stored pointers lead to the geometry's own data,
  // which must outlive their use in the snapshot.
  return true;
}

// A sphere or mesh attached to the record becomes the entry's shape; its world box
// replaces the entry's bounds. Answers whether one was added.
bool attachShape(GeometricAudioContext& context, const PointRecord& record, std::uint32_t recordFlags,
                 PointEntry& entry, std::vector<ObjectPrimitive>& primitives, ShapeLists& shapes) {
  kyxAudioGeometry_* geometry = record.geometry;
  // The record's flag 0x2 and the geometry's flag 1 must both be set, and the geometry must belong
  // to this context.
  if (!(recordFlags & 0x2u) || !geometry || geometry->context != &context || !(geometry->flags & 1u)) return false;
  ObjectPrimitive primitive;
  if (geometry->type == KYX_AUDIO_GEOMETRY_SPHERE) {
    buildSpherePrimitive(static_cast<const SphereGeometry&>(*geometry), primitive, shapes);
  } else if (geometry->type != KYX_AUDIO_GEOMETRY_MESH ||
             !buildMeshPrimitive(static_cast<MeshGeometry&>(*geometry), primitive, shapes)) {
    return false;
  }
  float centre[4], half[4];
  for (int i = 0; i < 3; ++i) {
    centre[i] = 0.5f * (primitive.boundsMin[i] + primitive.boundsMax[i]);
    half[i] = 0.5f * (primitive.boundsMax[i] - primitive.boundsMin[i]);
  }
  centre[3] = half[3] = 0.0f;
  // Fails for the inverted box of a mesh without a tree, whose half extents are minus infinity;
  // the bounds the caller computed earlier then stay.
  if (half[0] >= 0.0f && half[1] >= 0.0f && half[2] >= 0.0f) worldBox(entry, centre, half, entry.boundsMin, entry.boundsMax);
  // Lands at the list's old size, which the caller has to store as firstPrimitiveIndex before this
  // call.
  primitives.push_back(primitive);
  entry.primitiveCount = 1;
  return true;
}

// The enabled control volumes of this context, with their inverse transforms, world
// boxes and (when their curves changed) their curves over the context's bands.
void snapshotControlVolumes(GeometricAudioContext& context, const kyxAudioScene_& scene, PropagationState& state) {
  const EngineSettings& settings = context.settings();
  state.controlVolumes.clear();
  std::vector<BVH::Box>& boxes = state.controlVolumeHierarchy.boxes;
  // Boxes and volumes are cleared and filled together, so box i belongs to volume i.
  boxes.clear();
  for (kyxAudioControlVolume_* volume : scene.controlVolumes) {
    if (!volume || volume->context != &context || !(volume->flags & 1u)) continue;
    const TransformPair placement = TransformPair::fromAxes(volume->transform.columns);
    // The stored inverse has four columns; the fourth is filled with zeros.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) volume->inverse[r][c] = c < 3 ? placement.worldToLocal[r][c] : 0.0f;
    const float(*m)[4] = placement.localToWorld;
    float centre[3], half[3];
    for (int k = 0; k < 3; ++k) {
      centre[k] = 0.5f * (volume->minimum[k] + volume->maximum[k]);
      half[k] = 0.5f * (volume->maximum[k] - volume->minimum[k]);
    }
    // The world box around a turned box: each local half extent adds the absolute share its axis
    // has in the world direction. Half extents 2 and 1 turned by 45 degrees reach (2 + 1) * 0.707
    // = 2.12 along x.
    for (int c = 0; c < 3; ++c) {
      float world = m[3][c], extent = 0.0f;
      for (int k = 0; k < 3; ++k) {
        world += centre[k] * m[k][c];
        extent += std::fabs(half[k] * m[k][c]);
      }
      volume->worldMinimum[c] = world - extent;
      volume->worldMaximum[c] = world + extent;
    }
    state.controlVolumes.push_back(volume);
    BVH::Box& box = boxes.emplace_back();
    for (int c = 0; c < 3; ++c) box.minimum[c] = volume->worldMinimum[c], box.maximum[c] = volume->worldMaximum[c];
    // The band values are cached under the volume's change count, so the curves are worked through
    // again when that count has moved.
    if (volume->bandChanges == volume->changes) continue;
    for (int curve = 0; curve < 2; ++curve)
      curveBandValues(volume->curves[curve], settings.bands.data(), settings.bands.size(), 0.0f,
                      volume->bandValues[curve]);
    volume->bandChanges = volume->changes;
  }
}

}  // namespace

// Adds the cross product of the small rotation and each row, a first-order turn. At 1 radian per
// second about z over 0.01 s, (1, 0, 0) becomes (1, 0.01, 0). The rows are not normalised again
// and stretch slightly, so this suits small angles. Each row's fourth value is untouched.
void turnRows(float rows[][4], const float angularVelocity[4], float seconds) {
  float w[3];
  for (int i = 0; i < 3; ++i) w[i] = seconds * angularVelocity[i];
  for (int k = 0; k < 3; ++k) {
    float* row = rows[k];
    // A copy, as each new component needs the old values of the other two.
    const float r[3] = {row[0], row[1], row[2]};
    row[0] = r[0] + (w[1] * r[2] - w[2] * r[1]);
    row[1] = r[1] + (w[2] * r[0] - w[0] * r[2]);
    row[2] = r[2] + (w[0] * r[1] - w[1] * r[0]);
  }
}

// A full update's preparation looks at every record; a quick update passes on only
// the prepared ones.
template <class Record>
Record* sharedRecordForSnapshot(Record* record, bool full) {
  return record && (full || record->prepared()) ? record : nullptr;
}

// Box of a local box after the entry's rotation and position, which must be set already. The
// extents sum absolute shares, so the result encloses the turned box at every angle. The fourth
// components are set to 0.
void worldBox(const PointEntry& entry, const float centre[4], const float half[4], float minimum[4], float maximum[4]) {
  float world[4];
  const float c[4] = {centre[0], centre[1], centre[2], 0.0f};
  entry.toWorld(c, world);
  for (int i = 0; i < 3; ++i) {
    float extent = 0.0f;
    for (int k = 0; k < 3; ++k) extent += std::fabs(half[k] * entry.rotation[k][i]);
    minimum[i] = world[i] - extent;
    maximum[i] = world[i] + extent;
  }
  minimum[3] = maximum[3] = 0.0f;
}

// Rebuilds state.publish from the scene. A quick update refills the entries but keeps the previous
// estimates, full stamp and control volumes.
void snapshotScene(GeometricAudioContext& context, const kyxAudioScene_& scene, PropagationState& state, bool full,
                   bool orientationChanged) {
  PropagationSnapshot& snapshot = state.publish;
  const EngineSettings& settings = context.settings();
  const ContextParameters& parameters = context.appliedParameters();
  // Advanced before the loops, which mark each listener and source they visit with it.
  ++state.updateStamp;
  if (full) state.fullUpdateStamp = state.updateStamp;
  snapshot.metresPerUnit = scene.unitScale;
  // A scene scale of 0 gives 0 here instead of infinity.
  snapshot.unitsPerMetre = scene.unitScale != 0.0f ? 1.0f / scene.unitScale : 0.0f;
  fillPropagationMedium(scene.air, settings.bands.data(), settings.bands.size(), snapshot.sceneMedium);
  // Points into the snapshot itself, so a plain member-by-member copy would still refer to this
  // one's medium.
  snapshot.medium = &snapshot.sceneMedium;
  snapshot.listeners.clear();
  snapshot.sources.clear();
  snapshot.listenerPrimitives.clear();
  snapshot.sourcePrimitives.clear();
  snapshot.spheres.clear();
  snapshot.meshes.clear();
  // The virtual sources' shapes point into the lists rebuilt here: the groups make
  // them again once settled.
  snapshot.virtualSources.clear();
  snapshot.virtualSourcePrimitives.clear();
  snapshot.activeGroups.clear();
  ShapeLists shapes{snapshot.spheres, snapshot.meshes};
  // The states keep the addresses of their entries, so the lists must not move while they are
  // filled. The scene's full counts are an upper bound, as disabled records are skipped.
  snapshot.listeners.reserve(scene.listeners.size());
  snapshot.sources.reserve(scene.sources.size());
  // Room for the grouped members' spheres too.
  snapshot.spheres.reserve(scene.listeners.size() + 2 * scene.sources.size());

  // Comes before the loops because they read the records' shared HRTF and DTF.
  if (full) context.updateSharedReferences(scene);
  const bool extrapolate = (parameters.flags & kExtrapolatePositions) != 0;
  // Sources and objects are carried ahead by the first listener's lead.
  const kyxAudioListener_* leader = nullptr;
  for (kyxAudioListener_* listener : scene.listeners) {
    if (!listener || listener->context != &context || !(listener->flags & 1u)) continue;
    ListenerState* listenerState = state.listenerState(listener);
    // Checked before an entry is added, so that a record without a state leaves no half-filled
    // entry behind.
    if (!listenerState) continue;
    listenerState->stamp = state.updateStamp;
    // A pending estimate is taken over on a full update; quick updates in between go on with the
    // same one.
    if (full) listenerState->estimate = listenerState->pendingEstimate;
    ListenerEntry& entry = snapshot.listeners.emplace_back();
    listenerState->entry = &entry;
    if (!leader) leader = listener;
    // A listener is moved ahead by its own lead, and its rotation is left as recorded because
    // own.rotations stays 0.
    Extrapolation own;
    if (extrapolate) own.positions = latency(parameters, state.publishTime, leadTime(*listener));
    copyPlacement(*listener, entry, own);
    copyAxes(settings, entry);
    entry.maximumDelay = listener->scalars[1];
    entry.rayCountMultiplier = listener->scalars[3];
    entry.property10Squared = listener->scalars[0] * listener->scalars[0];
    entry.objectSlot = listener->poolIndex;
    entry.estimate = listenerState->estimate;
    entry.firstPrimitiveIndex = std::uint32_t(snapshot.listenerPrimitives.size());
    // Decibels to an amplitude factor: 20 dB gives 10 and -20 dB gives 0.1.
    entry.linearGain = std::exp(listener->directGainDb * 0.115129255f);
    entry.occlusionWeight = std::fmin(listener->property12, 1.0f);
    entry.flags = listener->flags;
    entry.listener = listener;
    entry.state = listenerState;
    entry.sharedHRTF = sharedRecordForSnapshot(listener->sharedHRTF, full);
    entry.sharedDTF = sharedRecordForSnapshot(listener->sharedDTF, full);
    // The bounds start as a cube of the radius around the local centre; an attached shape may
    // replace them in the next step.
    const float half[4] = {entry.radius, entry.radius, entry.radius, 0.0f};
    worldBox(entry, entry.localCentre, half, entry.boundsMin, entry.boundsMax);
    attachShape(context, *listener, listener->flags, entry, snapshot.listenerPrimitives, shapes);
    // Copied after the shape was attached, so the state holds the shape's box if there is one.
    for (int i = 0; i < 4; ++i) {
      listenerState->boundsMin[i] = entry.boundsMin[i];
      listenerState->boundsMax[i] = entry.boundsMax[i];
    }
    computeBandLevels(*listener, settings, entry.bandLevels);
    if (listener->flags & 0x20u) {
      // Pattern first: the shape computation looks at its coefficients to decide whether mode 1
      // holds.
      entry.pattern = patternOf(entry.sharedDTF);
      computeDirectivityShape(*listener, settings, entry);
    }
  }
  Extrapolation ahead;
  // Without a usable listener the lead is 0 and the remaining latency terms still apply.
  if (extrapolate) ahead.positions = latency(parameters, state.publishTime, leader ? leadTime(*leader) : 0.0f);
  // Uses the time computed for positions, so turning ahead has no effect unless position
  // extrapolation is on as well.
  if (parameters.flags & kExtrapolateRotations) ahead.rotations = ahead.positions;
  for (kyxAudioSource2_* source : scene.sources) {
    if (!source || source->context != &context) continue;
    // Loaded once, so that all the tests for this source see the same flags even if they change
    // meanwhile.
    const std::uint32_t flags = source->flags.load();
    if (!(flags & 1u)) continue;
    SourceState* sourceState = state.sourceState(std::uint32_t(source->id));
    if (!sourceState) continue;
    sourceState->stamp = state.updateStamp;
    if (full) sourceState->estimate = sourceState->pendingEstimate;
    SourceEntry& entry = snapshot.sources.emplace_back();
    sourceState->entry = &entry;
    copyPlacement(*source, entry, ahead);
    copyAxes(settings, entry);
    entry.maximumDelay = source->scalars[1];
    // The probability is 0 unless flag 0x8 is set, and is otherwise held between 0 and 1.
    entry.connectionProbability = (flags & 0x8u) ? std::clamp(source->scalars[3], 0.0f, 1.0f) : 0.0f;
    entry.property12Squared = source->scalars[0] * source->scalars[0];
    entry.objectSlot = source->poolIndex;
    entry.estimate = sourceState->estimate;
    entry.firstPrimitiveIndex = std::uint32_t(snapshot.sourcePrimitives.size());
    entry.flags = flags;
    entry.source = source;
    entry.sharedDTF = sharedRecordForSnapshot(source->sharedDTF, full);
    entry.soundPower = source->soundPower;
    entry.nearDistance = source->nearDistance;
    entry.farDistance = source->farDistance;
    entry.occlusionWeight = std::fmin(source->property14, 1.0f);
    const float half[4] = {entry.radius, entry.radius, entry.radius, 0.0f};
    worldBox(entry, entry.localCentre, half, entry.boundsMin, entry.boundsMax);
    for (int i = 0; i < 4; ++i) {
      sourceState->boundsMin[i] = entry.boundsMin[i];
      sourceState->boundsMax[i] = entry.boundsMax[i];
    }
    attachShape(context, *source, flags, entry, snapshot.sourcePrimitives, shapes);
    if (flags & 0x80u) {
      entry.pattern = patternOf(entry.sharedDTF);
      computeDirectivityShape(*source, settings, entry);
    }
  }
  // Taken before anything else is appended: spheres below this count are attached to listeners and
  // sources, later ones come from elsewhere.
  snapshot.attachedSpheres = snapshot.spheres.size();
  snapshot.linkShapes();  // now that the lists stand
  snapshotObjects(context, scene, state, full, orientationChanged, ahead.positions);
  if (full) {
    snapshotControlVolumes(context, scene, state);
    // Runs after both loops have stamped the states they visited; earlier, those still in use
    // would carry an old stamp.
    state.removeStaleStates();
  }
}

// Renews the pattern and directivity shape of entries that snapshotScene made, leaving placement
// and bounds alone. Entries without the directivity flag (0x20 for listeners, 0x80 for sources)
// are passed over.
void linkDirectivityPatterns(GeometricAudioContext& context, PropagationSnapshot& snapshot) {
  const EngineSettings& settings = context.settings();
  for (ListenerEntry& entry : snapshot.listeners) {
    if (!entry.listener || !(entry.flags & 0x20u)) continue;
    entry.pattern = patternOf(entry.sharedDTF);
    computeDirectivityShape(*entry.listener, settings, entry);
  }
  for (SourceEntry& entry : snapshot.sources) {
    if (!entry.source || !(entry.flags & 0x80u)) continue;
    entry.pattern = patternOf(entry.sharedDTF);
    computeDirectivityShape(*entry.source, settings, entry);
  }
  // Virtual source v belongs to active group v; the shorter list sets the limit.
  const std::size_t n = std::min(snapshot.virtualSources.size(), snapshot.activeGroups.size());
  for (std::size_t v = 0; v < n; ++v) {
    const SourceGroup* group = snapshot.activeGroups[v];
    if (!group || group->members.empty()) continue;
    // The last member stands for the whole group. Its state must already point to an entry of the
    // current snapshot.
    const SourceEntry& last = *group->members.back().state->entry;
    // True for a lone member without a linked shape; a group of two or more, or a member with
    // primitives, does not share its frame.
    const bool sharesFrame = group->members.size() == 1 && !(last.primitiveCount && last.primitives);
    copyMemberDirectivity(last, sharesFrame, snapshot.virtualSources[v]);
  }
}

}  // namespace kyxa
