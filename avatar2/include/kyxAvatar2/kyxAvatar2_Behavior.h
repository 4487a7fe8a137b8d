#ifndef KYXAVATAR2_BEHAVIOR_H
#define KYXAVATAR2_BEHAVIOR_H

/* The behaviour system: the entity's running behaviours, the main behaviour whose graph
 * gives the entity's poses, links between behaviours, and the host's own poses and
 * hierarchies that "appPose" nodes reach by name. */

#include <stdbool.h>

#include "kyxAvatar2TrackingRecords.h"
#include "kyxAvatar2_Entity.h"
#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A pose in host form. Bit (j mod 32) of word (j / 32) of a set-bits array is entry j's
 * "set" flag. space: 0 local, 1 character space. */
typedef struct kyxAvatar2AppPose {
  uint32_t space;
  uint32_t jointCount;
  kyxAvatar2Transform* joints;
  uint32_t* jointSetBits;
  uint32_t floatCount;
  float* floats;
  uint32_t* floatSetBits;
} kyxAvatar2AppPose;

/* A hierarchy in host form: parents[j] is -1 for a root, else an earlier joint. */
typedef struct kyxAvatar2AppHierarchy {
  uint32_t jointCount;
  const char* const* jointNames;
  const int32_t* parents;
  uint32_t floatCount;
  const char* const* floatNames;
  kyxAvatar2AppPose restPose;
} kyxAvatar2AppHierarchy;

/* Writes the pose and answers true when it is to be taken back; entity 0 when the
 * behaviour has no entity. */
typedef bool (*kyxAvatar2AppPoseFunc)(kyxAvatar2EntityId entity, kyxAvatar2AppPose* pose,
                                      const kyxAvatar2AppHierarchy* hierarchy, void* userData);

/* AlreadyExists when a callback is registered under the name; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc(kyxAvatar2StringView name,
                                                                                  kyxAvatar2AppPoseFunc callback,
                                                                                  void* userData);
/* NotFound when nothing is registered under the name; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_UnregisterPoseNode(kyxAvatar2StringView name);
/* The description is copied. AlreadyExists when the name is taken; BadParameter when
 * the description does not make a hierarchy; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_RegisterHierarchy(
    kyxAvatar2StringView name, const kyxAvatar2AppHierarchy* hierarchy);
/* Removes the hierarchy registered under the name. BadParameter for a null or empty name, NotFound
 * when nothing is registered under it; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_UnregisterHierarchy(kyxAvatar2StringView name);
/* The number of loaded behaviours (elements of GetBehaviorsList's names); Unsupported for
 * an entity without the behaviour system; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_GetBehaviorsListSize(kyxAvatar2EntityId entity,
                                                                                  uint32_t* size);
/* Fills names with the loaded behaviours' names, valid while they stay loaded;
 * BufferTooSmall unless count is the list's size; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_GetBehaviorsList(kyxAvatar2EntityId entity, uint32_t count,
                                                                              const char** names);

/* The entry points below answer Unsupported for an entity without the behaviour system,
 * except the link functions, which answer NotFound; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_SetBehaviorSystemEnabled(kyxAvatar2EntityId entity, bool enabled);
/* NotFound when the name cannot become the main behaviour; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_SetMainBehavior(kyxAvatar2EntityId entity, const char* name);
/* slotMask: bit 0 slot 0, bit 1 slot 1. NotFound when the main behaviour has no such output; the
 * main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_SetOutputPose(kyxAvatar2EntityId entity, int32_t slotMask,
                                                                 const char* outputName);
/* Expressions are "<behaviour>:<port>". Unknown when the link is refused; a link
 * between behaviours not loaded yet waits for them; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_Link(kyxAvatar2EntityId entity, const char* outputExpression,
                                                        const char* inputExpression);
/* Removes the link into the input "<behaviour>:<port>". BadParameter for a null expression, Unknown
 * when no such link is removed, NotFound for an entity without the behaviour system; the main
 * thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_UnlinkInput(kyxAvatar2EntityId entity, const char* inputExpression);
/* Removes the links out of the output "<behaviour>:<port>". BadParameter for a null expression,
 * Unknown when no such link is removed, NotFound for an entity without the behaviour system; the
 * main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_UnlinkOutput(kyxAvatar2EntityId entity,
                                                                const char* outputExpression);
/* Stops an attached debugger when the node evaluates; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_Experimental_SetGraphNodeToDebugBreak(
    kyxAvatar2EntityId entity, kyxAvatar2StringView behaviorName, kyxAvatar2StringView graphName, uint64_t nodeIndex);
/* Draws the pose of one node output; arrayIndex negative for none. The transforms are copied; the
 * main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_Experimental_SetGraphNodeOutputToDebugDraw(
    kyxAvatar2EntityId entity, kyxAvatar2StringView behaviorName, kyxAvatar2StringView graphName, uint64_t nodeIndex,
    uint64_t outputIndex, int32_t arrayIndex, const kyxAvatar2Transform* transforms, uint32_t transformCount);
/* Switches the drawing of the entity's output pose; the second argument is not used; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_Debug_SetDrawOutputPoseEnabled(kyxAvatar2EntityId entity,
                                                                                  uint32_t unused, bool enabled);

/* A place the legacy gaze may look at, in the runtime's axes (metres). type 0 to 3 picks
 * the target's interest and cool-down; other types are refused with BadParameter. */
typedef struct kyxAvatar2GazeTarget {
  int32_t id;
  kyxAvatar2Vector3f position;
  int32_t type;
} kyxAvatar2GazeTarget;

/* The gaze targets are shared by every entity with the legacy gaze. count must be 0, or
 * positive with a pointer. Create answers AlreadyExists for a known id and BadParameter
 * for an id given twice; Destroy and Update answer NotFound for an unknown id. A call
 * that fails changes nothing. Positions are taken as they are, without axis conversion; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_CreateGazeTargets(const kyxAvatar2GazeTarget* targets,
                                                                    int32_t count);
/* Removes the gaze targets of the count ids, as the rules above say; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_DestroyGazeTargets(const int32_t* ids, int32_t count);
/* Moves known gaze targets to new positions (metres), as the rules above say; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_UpdateGazeTargetPositions(const kyxAvatar2GazeTarget* targets,
                                                                            int32_t count);
/* Where the entity's eyes look, in the client's axes; NotFound for an entity without the
 * legacy gaze (feature 0x100); the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_GetGazePos(kyxAvatar2EntityId entity, float* outPos);

#ifdef __cplusplus
}
#endif

#endif
