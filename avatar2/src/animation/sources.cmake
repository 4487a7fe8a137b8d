list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/BehaviorPosePool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClipBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Hierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HierarchyIndexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HierarchyMask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PoseAccessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PoseMask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PoseOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PosePool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RuntimeRigHierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaggedClip.cpp)
