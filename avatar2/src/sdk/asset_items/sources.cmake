list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/AnimationTaggedClipParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventDefinitionsParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConstraintSolverDataItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemCollection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshPrimitiveItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MorphTargetBufferItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValidatedJson.cpp)
