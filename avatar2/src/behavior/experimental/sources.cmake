list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/node_types/AngleBetweenNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_types/ArrayNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_types/EventNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_types/ExperimentalNodeTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_types/FeatherBlendNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_types/GetFloatAnimTagFromPoseNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_types/HermiteSplineNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_types/SampleAndHoldNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_types/SmoothDampNode.cpp)
