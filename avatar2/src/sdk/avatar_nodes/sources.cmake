list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/AppPoseNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppPoseTransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntityDataNodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceGazeMoodNodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HierarchyAppBinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerClipDefaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MixerBehaviorNodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MixerLayerAdapters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MixerLayerNode.cpp)
