# The avatar runtime's asset items, glTF items and image decoding.

find_package(zstd REQUIRED CONFIG)

# Procedural-joint buffers: the schema is compiled at build time and read by one parser only.
avatar2_schema(kyxavatar2_procedural_joints_schema ${CMAKE_CURRENT_LIST_DIR}/procedural_joints.fbs assets)

list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/animation_asset_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animation_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animation_tagged_clip_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constraint_solver_data_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_definitions_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_binary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_colliders_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_compact_elements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_compact_skinning_data_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_compact_skinning_impl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_compact_skinning_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_compact_skinning_sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_item_collection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_material_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_mesh_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_mesh_primitive_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_mesh_quantization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_morph_delta_buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_morph_entries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_morph_target_buffer_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_morph_targets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_neutral_pose_buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_node_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_quantized_forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_quantized_readers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_readers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_skin_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_tiny_implementation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_vendor_metadata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gltf/gltf_vertex_buffer_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/astc_block_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/astc_integer_sequence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/bc7_block_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/bc7_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/gltf_image_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/gltf_image_decoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/gltf_image_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/gltf_image_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/gltf_image_signature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/gltf_jpeg_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/gltf_ktx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/gltf_ktx2_transcode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/gltf_stb_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/uastc_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images/uastc_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_collection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_primitive_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/morph_target_buffer_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/procedural_joints_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rig_items_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/validated_json.cpp)
list(APPEND avatar2_links kyxavatar2_procedural_joints_schema zstd::libzstd_shared)
