/*
 * Rebuilds the publish snapshot's virtual sources, one for each live group of each listener, by
 * merging the group's members into a single entry. Shapes are gathered in world space, or replaced
 * by the member's frame or a sphere when it has none. Groups keep their smoothing state between
 * builds and are refreshed on full builds or when new. Pointers are only valid once linkShapes has
 * run at the end, because the lists grow throughout.
 */
#include "propagation/virtual_sources.h"

#include <cmath>

#include "propagation/group_budgets.h"
#include "propagation/propagation_state.h"
#include "propagation/surface_samplers.h"

namespace kyxa {
namespace {

void refreshGroup(SourceGroup& group, const ListenerEntry& listener, const VirtualSourceSettings& settings, float step) {
  // Uses the count before it is raised below, so a group whose count was set back to 0 is smoothed
  // as on its first refresh.
  const float a = groupSmoothingFactor(settings.flags & 0x80u, step, group.refreshCount, settings.decayTime,
                                       settings.defaultStep);
  group.response.responseGain = a;
  group.response.coarseGain = a;
  for (EnergyBin& bin : group.response.bins) bin.gain = a;
  ++group.refreshCount;
  group.response.stamp = group.refreshCount;
  group.maximumDelay = groupRange(settings.flags & 0x20u, group.maximumDelay, group.maximumDelayTarget, step);
  float squares = 0.0f;
  for (const GroupMember& member : group.members) squares += member.state->entry->property12Squared;
  // The members' mean times the listener's value: members at 1 and 3 with a listener at 2 give 4.
  // An empty group gets 0 rather than a division by zero.
  group.listenerFactor =
      group.members.empty() ? 0.0f : squares / float(group.members.size()) * listener.property10Squared;
}

// The member's shapes, their frames composed with the member's so that they stand
// in the world.
void appendWorldShapes(const SourceEntry& member, std::vector<ObjectPrimitive>& shapes) {
  for (std::uint32_t k = 0; k < member.primitiveCount; ++k) {
    const ObjectPrimitive& own = member.primitives[k];
    // The member's shapes must live in another list than the one appended to, since growing it
    // would invalidate the reference to the shape being copied.
    ObjectPrimitive& world = shapes.emplace_back(own);
    // Rows 0 to 2 are axes and take only the member's rotation as directions; row 3 is a position
    // and takes the full transform.
    for (int r = 0; r < 3; ++r) member.toWorldDirection(own.transform[r], world.transform[r]);
    member.toWorld(own.transform[3], world.transform[3]);
  }
}

// A sphere in the member's frame at its local centre with its radius, for a member
// without shapes among several.
void appendMemberSphere(const SourceEntry& member, PropagationSnapshot& snapshot) {
  ObjectPrimitive& sphere = snapshot.virtualSourcePrimitives.emplace_back();
  for (int i = 0; i < 4; ++i) {
    for (int r = 0; r < 3; ++r) sphere.transform[r][i] = member.rotation[r][i];
    sphere.transform[3][i] = member.position[i];
  }
  SphereSurface& surface = snapshot.spheres.emplace_back();
  for (int i = 0; i < 3; ++i) surface.centre[i] = member.localCentre[i];
  surface.radius = member.radius;
  // Only the index is stored, as the sphere list may still move; linkShapes turns it into the data
  // pointer.
  sphere.dataIndex = std::uint32_t(snapshot.spheres.size() - 1);
  sphere.sample = sampleSphereSurface;
  // The sphere's area 4 pi r^2: a radius of 2 gives about 50.3.
  sphere.area = 12.566371f * member.radius * member.radius;
}

// A lone member without shapes lends the virtual source its frame and sphere (its
// directivity comes with the frame, copyMemberDirectivity).
void copyFrame(const SourceEntry& member, SourceEntry& v) {
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 4; ++i) {
      // Both directions of the transform are copied together so that they stay inverse to each
      // other.
      v.rotation[r][i] = member.rotation[r][i];
      v.inverseRotation[r][i] = member.inverseRotation[r][i];
    }
  for (int i = 0; i < 4; ++i) {
    v.position[i] = member.position[i];
    v.inverseTranslation[i] = member.inverseTranslation[i];
    v.localCentre[i] = member.localCentre[i];
  }
  v.radius = member.radius;
}

}  // namespace

void copyMemberDirectivity(const SourceEntry& member, bool sharesFrame, SourceEntry& v) {
  v.pattern = member.pattern;
  // The axes and shape only make sense in the member's own frame, so a merged source takes just
  // the pattern. With several members the last one's pattern stays.
  if (!sharesFrame) return;
  v.directivityMode = member.directivityMode;
  for (int b = 0; b < 4; ++b) v.directivityShape[b] = member.directivityShape[b];
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 4; ++i) v.axes[a][i] = member.axes[a][i];
}

void buildVirtualSources(PropagationState& state, const VirtualSourceSettings& settings, float step, bool full) {
  constexpr std::uint32_t kTracedSource = 0x8;
  PropagationSnapshot& snapshot = state.publish;
  snapshot.virtualSources.clear();
  snapshot.virtualSourcePrimitives.clear();
  snapshot.activeGroups.clear();
  // Drops the member spheres that the previous build appended behind the attached ones; without
  // this the list would grow with every build.
  snapshot.spheres.resize(snapshot.attachedSpheres);
  snapshot.virtualSources.reserve(state.groups.size() * (snapshot.listeners.size() + 1));
  // Handling one listener at a time keeps its virtual sources next to each other in the list.
  for (ListenerEntry& listener : snapshot.listeners) {
    listener.virtualSourceCount = 0;
    float longest = 0.0f;
    for (auto& slot : state.groups) {
      SourceGroup* group = slot.get();
      if (!group || group->retired || group->listener != listener.listener) continue;
      // One group is added here for each virtual source added below, so the two lists share their
      // indices.
      snapshot.activeGroups.push_back(group);
      if (full || group->isNew) refreshGroup(*group, listener, settings, step);
      longest = std::fmax(longest, group->maximumDelay);
      SourceEntry& v = snapshot.virtualSources.emplace_back();
      v.estimate = 0.0f;
      v.furtherValue = 4;
      // The end of the list before this group's shapes, kept as an index because the list may
      // still move. Starting at 3 and ending at 5 makes a primitiveCount of 2.
      v.firstPrimitiveIndex = std::uint32_t(snapshot.virtualSourcePrimitives.size());
      const std::size_t n = group->members.size();
      float longestMember = 0.0f, occlusion = 0.0f, power = 0.0f, connection = 0.0f;
      std::uint32_t flags = 0;
      for (const GroupMember& member : group->members) {
        const SourceEntry& e = *member.state->entry;
        if (e.primitiveCount && e.primitives)
          appendWorldShapes(e, snapshot.virtualSourcePrimitives);
        else if (n == 1)
          copyFrame(e, v);
        else
          appendMemberSphere(e, snapshot);
        flags |= e.flags;
        connection += e.connectionProbability;
        power += e.soundPower;
        occlusion += e.occlusionWeight;
        v.estimate += e.estimate;
        v.property12Squared += e.property12Squared;
        v.nearDistance += e.nearDistance;
        v.farDistance += e.farDistance;
        for (int i = 0; i < 4; ++i) v.velocity[i] += e.velocity[i];
        longestMember = std::fmax(longestMember, e.maximumDelay);
        // The frame is shared exactly when copyFrame was taken above; the two conditions have to
        // change together.
        copyMemberDirectivity(e, n == 1 && !(e.primitiveCount && e.primitives), v);
        v.furtherValue = e.furtherValue;
      }
      v.primitiveCount = std::uint32_t(snapshot.virtualSourcePrimitives.size()) - v.firstPrimitiveIndex;
      // Lowers the connection probability only for a group that has been through a build before
      // and whose response carries this flag.
      if ((group->response.flags & 2u) && !group->isNew) connection *= settings.coarseWeight;
      if (full) {
        // A group that starts to be traced follows its members' whole range at once;
        // one that nobody traces starts its smoothing afresh.
        if ((flags & kTracedSource) && !(group->flags & kTracedSource)) group->maximumDelay = longestMember;
        if (!(flags & kTracedSource)) group->refreshCount = 0;
        group->totalPower = power;
      }
      group->flags = flags;
      // A group without members gets 0, which leaves its means at zero instead of dividing by
      // zero.
      const float inverse = n ? 1.0f / float(n) : 0.0f;
      for (int i = 0; i < 4; ++i) v.velocity[i] *= inverse;
      v.estimate *= inverse;
      v.property12Squared *= inverse;
      v.connectionProbability = connection * inverse;
      // No longer than any member reaches: a group at 1.5 whose longest member has 1.0 gives 1.0.
      v.maximumDelay = std::fmin(group->maximumDelay, longestMember);
      for (int i = 0; i < 4; ++i) {
        v.boundsMin[i] = group->boundsMin[i];
        v.boundsMax[i] = group->boundsMax[i];
      }
      // Power stays the members' sum, unlike the velocity and estimate averaged above.
      v.soundPower = power;
      v.flags = flags;
      // The members' mean scaled by the listener: 0.4 and 0.8 with a listener at 0.5 give 0.3.
      v.occlusionWeight = occlusion * inverse * listener.occlusionWeight;
      ++listener.virtualSourceCount;
    }
    // Can only shorten the listener's range; a listener without virtual sources keeps its own.
    if (listener.virtualSourceCount) listener.maximumDelay = std::fmin(longest, listener.maximumDelay);
  }
  snapshot.linkShapes();  // the member spheres may have moved the sphere list
}

}  // namespace kyxa
