list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/instance_pose_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/morph_channel_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_queries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_skinning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_state_update.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_matrices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transform_pass.cpp)
