list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/RigResolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigResolverDebugDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigResolverComponent.cpp)
