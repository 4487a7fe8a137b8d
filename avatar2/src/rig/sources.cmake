# The avatar runtime's rig graphs, their compiler and node types, and the rig resolver.

list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/aim_constraint_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtin_retargeters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channel_curve_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channel_math_expression_constraint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compiler/chain_resolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compiler/compiler_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compiler/dependency_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compiler/rig_graph_compiler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maintain_offset_direct_map_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nodes/rig_constraint_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nodes/rig_flow_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nodes/rig_io_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nodes/rig_node_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nodes/rig_node_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nodes/rig_solver_constraint_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nodes/rig_transform_ports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nodes/rig_value_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nodes/rig_variable_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resolver/rig_resolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resolver/rig_resolver_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resolver/rig_resolver_debug_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_graph_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_graph_generator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_graph_retargeter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_graph_var_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_node_description.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_rotations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_string_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_type_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rt_rig_facet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spline_constraint_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/twist_constraint_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/two_joint_ik_constraint_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wrist_space_switch.cpp)
