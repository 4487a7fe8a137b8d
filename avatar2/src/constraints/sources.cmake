# The avatar runtime's skeletal constraints and their solver.

list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/aim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/axle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_collection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constraint_json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constraint_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constraint_solver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constraint_solver_managers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constraint_type_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constraint_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/damped_spring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mixins.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pelvis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plane_projection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/relative_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/relative_transform_blend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema_builders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/solve_graph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/solve_graph_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spherical_joint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tilt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/twist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/twist_blend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/two_bone.cpp)
