# Build stamps: a release pipeline sets them; a plain build leaves them unknown and
# carries no diff.
set(AVATAR2_BUILD_REVISION "<unknown>" CACHE STRING "Source revision built into the avatar runtime")
set(AVATAR2_BUILD_DIFF "<No associated diff>" CACHE STRING "Local changes built into the avatar runtime")
set(AVATAR2_BUILD_DATE_TIME "<unknown>" CACHE STRING "Release date and time of the avatar runtime")
cmake_host_system_information(RESULT avatar2_build_host QUERY HOSTNAME)
set(AVATAR2_BUILD_MACHINE "${avatar2_build_host}" CACHE STRING "Build machine named in the avatar runtime")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/build_info.cpp PROPERTIES COMPILE_DEFINITIONS
  "AVATAR2_BUILD_REVISION=\"${AVATAR2_BUILD_REVISION}\";AVATAR2_BUILD_DIFF=\"${AVATAR2_BUILD_DIFF}\";AVATAR2_BUILD_DATE_TIME=\"${AVATAR2_BUILD_DATE_TIME}\";AVATAR2_BUILD_MACHINE=\"${AVATAR2_BUILD_MACHINE}\"")
list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/build_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/configuration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_build_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uuid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xoshiro256.cpp)
