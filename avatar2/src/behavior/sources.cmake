list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/BuiltinDataTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataflowGraphDef.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DebugBreak.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeRef.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeTypeRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringIds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValueText.cpp)
