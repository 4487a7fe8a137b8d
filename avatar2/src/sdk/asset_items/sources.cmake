list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/AnimationTaggedClipParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventDefinitionsParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConstraintSolverDataItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemCollection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshPrimitiveItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MorphTargetBufferItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigItemsParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValidatedJson.cpp)

# Procedural-joint buffers: the schema is compiled at build time and read by one parser only.
find_program(KYX_FLATC flatc REQUIRED)
set(avatar2_asset_items_generated ${CMAKE_CURRENT_BINARY_DIR}/asset_items_generated)
set(avatar2_procedural_joints_header ${avatar2_asset_items_generated}/asset_items/ProceduralJoints_generated.h)
add_custom_command(
  OUTPUT ${avatar2_procedural_joints_header}
  COMMAND ${KYX_FLATC} --cpp --no-warnings -o ${avatar2_asset_items_generated}/asset_items
          ${CMAKE_CURRENT_LIST_DIR}/ProceduralJoints.fbs
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ProceduralJoints.fbs
  COMMENT "Compiling the procedural-joint schema")
add_library(kyxavatar2_procedural_joints_schema INTERFACE)
target_include_directories(kyxavatar2_procedural_joints_schema SYSTEM INTERFACE ${avatar2_asset_items_generated})
list(APPEND avatar2_sources ${avatar2_procedural_joints_header} ${CMAKE_CURRENT_LIST_DIR}/ProceduralJointsParser.cpp)
list(APPEND avatar2_links kyxavatar2_procedural_joints_schema)
