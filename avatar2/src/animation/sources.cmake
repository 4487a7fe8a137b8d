list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/AppRegistries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClipBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExactSlerp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Hierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HierarchyIndexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HierarchyMask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NamedClipRef.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PoseAccessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProceduralJoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PoseMask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PoseOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PosePool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PoseRetargeter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RuntimeRigHierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransformKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VectorRotation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/IkJointIndices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/IkLayers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/SimpleAimIkSolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/SimpleHeadPelvisIkSolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/SimpleHeadSpineIkSolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/IkMath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/SimpleIkSolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/SimpleLimbIkSolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/SimpleShoulderIkSolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/ClipLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/DebugDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/DebugDrawPose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/HandClipNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/HandInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/HandLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/LayerList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/LayerStack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/MixerLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/MoodLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/ProceduralJointLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/state_layer/AnimStateMachineInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/state_layer/AnimStateMachineJson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/state_layer/AnimTreeContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/state_layer/AnimTreeNodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/state_layer/StateMachineIds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/viseme_layer/VisemeLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preparation/CollectionPreparation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/references/ExternalRefBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/references/LayerRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tables/AnimTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tables/AnimTableRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tables/AnimationSharedContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tables/MaskRegistry.cpp)

# Clip and hierarchy asset buffers: the schema is compiled at build time.
find_program(KYX_FLATC flatc REQUIRED)
set(avatar2_animation_generated ${CMAKE_CURRENT_BINARY_DIR}/animation_generated)
set(avatar2_animation_schema_header ${avatar2_animation_generated}/animation/AnimationAssets_generated.h)
add_custom_command(
  OUTPUT ${avatar2_animation_schema_header}
  COMMAND ${KYX_FLATC} --cpp --no-warnings -o ${avatar2_animation_generated}/animation
          ${CMAKE_CURRENT_LIST_DIR}/serialization/AnimationAssets.fbs
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/serialization/AnimationAssets.fbs
  COMMENT "Compiling the animation asset schema")
add_library(kyxavatar2_animation_schema INTERFACE)
target_include_directories(kyxavatar2_animation_schema SYSTEM INTERFACE ${avatar2_animation_generated})
list(APPEND avatar2_sources
  ${avatar2_animation_schema_header}
  ${CMAKE_CURRENT_LIST_DIR}/serialization/MigrationHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serialization/Serialization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serialization/SerializationCommon.cpp)
list(APPEND avatar2_links kyxavatar2_animation_schema kyx_stick_blend)
