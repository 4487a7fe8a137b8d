# The avatar runtime's load requests, loaders by URI scheme, parsers by kind, HTTP, specifications and
# the asset API.

find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(zstd REQUIRED CONFIG)
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::minizip)
  pkg_check_modules(minizip REQUIRED IMPORTED_TARGET GLOBAL minizip)
endif()
if(NOT TARGET PkgConfig::jansson)
  pkg_check_modules(jansson REQUIRED IMPORTED_TARGET GLOBAL jansson)
endif()

# The built-in archive: generated at build time and embedded in the library as raw bytes.
# The loose model goes beside it for the validator test.
set(avatar2_builtin_archive ${CMAKE_CURRENT_BINARY_DIR}/builtin.zip)
set(KYX_BUILTIN_ARCHIVE_MODELS ${CMAKE_CURRENT_BINARY_DIR}/builtin_models CACHE INTERNAL "the built-in archive's models")
add_custom_command(OUTPUT ${avatar2_builtin_archive} ${KYX_BUILTIN_ARCHIVE_MODELS}/Cube.glb
  COMMAND kyx_builtin_archive ${avatar2_builtin_archive} ${KYX_BUILTIN_ARCHIVE_MODELS}
  DEPENDS kyx_builtin_archive
  COMMENT "Building the built-in asset archive"
  VERBATIM)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/loaders/builtin_archive.cpp PROPERTIES
  OBJECT_DEPENDS ${avatar2_builtin_archive}
  COMPILE_DEFINITIONS "KYX_BUILTIN_ARCHIVE_FILE=\"${avatar2_builtin_archive}\"")
list(APPEND avatar2_sources ${avatar2_builtin_archive})

list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/compact_mesh_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/compact_mesh_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/compact_skinning_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/compact_skinning_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/half_float.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/host_buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/item_roads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/material_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/material_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/morph_target_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/morph_target_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/resource_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/resource_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/result_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/vertex_buffer_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_api/vertex_buffer_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/certificate_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/curl_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/host_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/redirect_target.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/requester.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/transfer_stats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_completion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_request_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_task.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loader_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loader_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/asset_loader_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/asset_loader_builtin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/asset_loader_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/asset_loader_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/asset_loader_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/asset_loader_http.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/asset_loader_zip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/builtin_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/cache_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/cache_trim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/sensitive_query_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/uri_redaction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/zip_archive_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/zip_entry_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loaders/zipped_asset_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parse_task.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_anim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_anim_state_machine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_anim_zip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_behavior.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_constraint_solver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_glb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_hierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_procedural_joints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_rt_rig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/asset_parser_skeleton_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/clip_load_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parsers/parser_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specification/manifest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specification/manifest_assets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specification/specification.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specification/specification_outcome.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specification/specification_request_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specification/specification_response.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specification/specification_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specification/specification_task.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uri_name.cpp)
list(APPEND avatar2_links kyx_url_host kyx_download_share CURL::libcurl OpenSSL::SSL OpenSSL::Crypto PkgConfig::minizip
  PkgConfig::jansson zstd::libzstd_shared)
