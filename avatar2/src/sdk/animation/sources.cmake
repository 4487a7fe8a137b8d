list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/AnimationAssetListeners.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationAssetRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AvatarAssetResolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CollectionMerging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animation.cpp)
