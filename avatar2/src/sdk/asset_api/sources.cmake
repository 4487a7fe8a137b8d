list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/compact_mesh_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compact_mesh_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compact_skinning_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compact_skinning_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/half_float.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_roads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/morph_target_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/morph_target_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vertex_buffer_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vertex_buffer_exports.cpp)
