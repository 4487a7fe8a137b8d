# The built-in certificate bundle: generated from the system's certificate store at
# build time and embedded in the library as raw bytes.
find_package(zstd REQUIRED CONFIG)
set(avatar2_ca_bundle_frame ${CMAKE_CURRENT_BINARY_DIR}/min_ca_bundle.zst)
set(avatar2_ca_bundle_store /usr/share/ca-certificates/mozilla CACHE PATH
  "Directory of the public root certificates built into the avatar runtime")
add_custom_command(OUTPUT ${avatar2_ca_bundle_frame}
  COMMAND kyx_ca_bundle ${avatar2_ca_bundle_frame} ${avatar2_ca_bundle_store}
  DEPENDS kyx_ca_bundle
  COMMENT "Building the built-in certificate bundle"
  VERBATIM)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/min_ca_bundle_zstd.cpp PROPERTIES
  OBJECT_DEPENDS ${avatar2_ca_bundle_frame}
  COMPILE_DEFINITIONS "KYX_MIN_CA_BUNDLE_FILE=\"${avatar2_ca_bundle_frame}\"")
list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/ca_bundle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/min_ca_bundle_zstd.cpp
  ${avatar2_ca_bundle_frame})
list(APPEND avatar2_links zstd::libzstd_shared)
