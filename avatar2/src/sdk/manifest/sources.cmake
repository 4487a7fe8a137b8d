# The manifest facet: asset names and where they load from.
if(NOT TARGET PkgConfig::jansson)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(jansson REQUIRED IMPORTED_TARGET GLOBAL jansson)
endif()
list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/manifest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manifest_assets.cpp)
list(APPEND avatar2_links PkgConfig::jansson)
