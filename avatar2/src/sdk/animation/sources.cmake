list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/AnimationAssetListeners.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationAssetRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationPackages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApiLookups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssetsComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AvatarVisemeLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AvatarAssetResolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CollectionMerging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FacetLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryLoads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NoOpComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputPoseRebinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animation.cpp)
list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/ControllerIkOffsets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomHandPoseLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RetargetLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkeletalConstraintSolverLayer.cpp)
list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/AnimationAssetExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationExportChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VisemeAndIkLayerExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationLayerExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlinkLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Composite3PointIkLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomHandExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntityInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EyePoseProviderLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceChannels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FacePoseProviderLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GazeClips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GazeFixerLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GazeRetargetingLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackingInputs.cpp)
