# What a host's build finds the installed libraries through: the CMake package "kyx"
# (<prefix>/lib/cmake/kyx/kyxConfig.cmake), with one imported target kyx::<stem> per
# library, and one pkg-config file per library (<prefix>/lib/pkgconfig/<stem>.pc). The
# <stem> is the library's file name without "lib" and ".so", as in its include folder
# <prefix>/include/<stem> and its link flag -l<stem>. Both files find the prefix from
# where they lie, so an installed folder can be moved. Both carry the release's version,
# the project's: the package answers find_package(kyx <version>) for any version of the
# same major number up to it (kyxConfigVersion.cmake), and pkg-config --modversion names
# it. Each library's own run-time version stays its own.
include(CMakePackageConfigHelpers)

# The pkg-config file of one library, installed with the library's component.
function(kyx_package_library stem)
  set(file ${PROJECT_BINARY_DIR}/packaging/pkgconfig/${stem}.pc)
  file(CONFIGURE OUTPUT ${file} @ONLY CONTENT [[
# lib@stem@.so and its public headers, as installed.
prefix=${pcfiledir}/../..
libdir=${prefix}/lib
includedir=${prefix}/include/@stem@

Name: @stem@
Description: lib@stem@.so, one of the kyx native libraries
# The release's version; each library reports its own run-time version through its API.
Version: @PROJECT_VERSION@
Cflags: -I${includedir}
Libs: -L${libdir} -l@stem@
]])
  install(FILES ${file} DESTINATION lib/pkgconfig COMPONENT ${stem})
  set_property(GLOBAL APPEND PROPERTY KYX_PACKAGED_LIBRARIES ${stem})
endfunction()

# The package configuration, naming every library kyx_package_library saw; installed
# with each of their components, so that an install of any of them can be found.
function(kyx_install_package)
  get_property(libraries GLOBAL PROPERTY KYX_PACKAGED_LIBRARIES)
  list(JOIN libraries " " KYX_PACKAGED_LIBRARIES)
  set(file ${PROJECT_BINARY_DIR}/packaging/kyxConfig.cmake)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kyxConfig.cmake.in ${file}
    INSTALL_DESTINATION lib/cmake/kyx NO_SET_AND_CHECK_MACRO)
  set(version_file ${PROJECT_BINARY_DIR}/packaging/kyxConfigVersion.cmake)
  write_basic_package_version_file(${version_file} VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  foreach(stem IN LISTS libraries)
    install(FILES ${file} ${version_file} DESTINATION lib/cmake/kyx COMPONENT ${stem})
  endforeach()
endfunction()
