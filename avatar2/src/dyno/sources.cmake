list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/blob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/domain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/domain_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/escape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jansson_json_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_defaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_structure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/name_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/primitives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/type_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/type_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/type_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value.cpp)

# Type definitions are read from JSON with jansson.
if(NOT TARGET PkgConfig::jansson)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(jansson REQUIRED IMPORTED_TARGET GLOBAL jansson)
endif()
list(APPEND avatar2_links PkgConfig::jansson)
