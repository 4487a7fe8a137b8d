list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/Component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComponentSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComponentSlot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Entity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntityMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntityModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_bridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadedAssetTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_end_effector_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_filter_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_joint_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_lifecycle_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_pose_exports.cpp)
