# Asset loaders by URI scheme, asset parsers by kind, and their registry.
find_package(CURL REQUIRED)
find_package(zstd REQUIRED CONFIG)
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::minizip)
  pkg_check_modules(minizip REQUIRED IMPORTED_TARGET GLOBAL minizip)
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
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/builtin_archive.cpp PROPERTIES
  OBJECT_DEPENDS ${avatar2_builtin_archive}
  COMPILE_DEFINITIONS "KYX_BUILTIN_ARCHIVE_FILE=\"${avatar2_builtin_archive}\"")

list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader_builtin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader_http.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader_zip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_anim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_procedural_joints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_rt_rig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_anim_state_machine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_anim_zip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_constraint_solver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_behavior.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_glb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_hierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtin_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cache_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cache_trim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clip_load_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parser_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensitive_query_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uri_redaction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_archive_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_entry_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zipped_asset_walk.cpp
  ${avatar2_builtin_archive})
list(APPEND avatar2_links CURL::libcurl PkgConfig::minizip zstd::libzstd_shared)
