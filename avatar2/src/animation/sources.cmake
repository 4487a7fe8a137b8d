# The avatar runtime's poses, clips and the animation layers, IK, state machines and the animation
# service.
# Clip and hierarchy asset buffers: the schema is compiled at build time.
find_program(KYX_FLATC flatc REQUIRED)
set(avatar2_animation_generated ${CMAKE_CURRENT_BINARY_DIR}/animation_generated)
set(avatar2_animation_schema_header ${avatar2_animation_generated}/animation/animation_assets_generated.h)
add_custom_command(
  OUTPUT ${avatar2_animation_schema_header}
  COMMAND ${KYX_FLATC} --cpp --no-warnings -o ${avatar2_animation_generated}/animation
          ${CMAKE_CURRENT_LIST_DIR}/serialization/animation_assets.fbs
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/serialization/animation_assets.fbs
  COMMENT "Compiling the animation asset schema")
add_library(kyxavatar2_animation_schema INTERFACE)
target_include_directories(kyxavatar2_animation_schema SYSTEM INTERFACE ${avatar2_animation_generated})
list(APPEND avatar2_sources ${avatar2_animation_schema_header})

list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/app_registries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clip_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug/debug_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug/debug_draw_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug/debug_draw_pose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug/debug_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exact_slerp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hierarchy_indexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hierarchy_mask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/composite3_point_ik_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/controller_ik_offsets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/ik_joint_indices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/ik_layers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/ik_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/simple_aim_ik_solver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/simple_head_pelvis_ik_solver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/simple_head_spine_ik_solver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/simple_ik_solver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/simple_limb_ik_solver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ik/simple_shoulder_ik_solver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/avatar_viseme_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/blink_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/clip_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/custom_hand_pose_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/external_ref_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/eye_pose_provider_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/face_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/face_pose_provider_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/gaze_fixer_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/gaze_retargeting_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/hand_clip_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/hand_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/hand_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/layer_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/layer_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/layer_stack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/mixer_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/mood_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/procedural_joint_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/retarget_debug_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/retarget_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/skeletal_constraint_solver_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers/viseme_layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/named_clip_ref.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pose_accessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pose_mask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pose_operations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pose_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pose_retargeter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/procedural_joint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime_rig_hierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serialization/migration_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serialization/serialization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serialization/serialization_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/animation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/animation_asset_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/animation_asset_listeners.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/animation_asset_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/animation_export_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/animation_layer_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/animation_packages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/api_lookups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/assets_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/avatar_asset_resolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/collection_merging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/collection_preparation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/custom_hand_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/entity_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/face_channels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/facet_lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/gaze_clips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/memory_loads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/no_op_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/output_pose_rebinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/rig_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/tracking_inputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/tracking_targets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/update_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/viseme_and_ik_layer_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_machine/anim_state_machine_instance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_machine/anim_state_machine_json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_machine/anim_tree_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_machine/anim_tree_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_machine/state_machine_ids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tables/anim_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tables/anim_table_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tables/animation_shared_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tables/mask_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transform_kernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vector_rotation.cpp)
list(APPEND avatar2_links kyxavatar2_animation_schema kyx_stick_blend)
