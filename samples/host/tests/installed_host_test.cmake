# Included by the sample host's CMakeLists after the host target is complete. Registers
# samples.host.installed: the host again as a host developer builds it, its sources
# compiled against the installed headers alone and run with the installed libraries
# (installed_host.cmake), with the compile and link flags of the build.
set(components "")
foreach(library IN LISTS libraries)
  list(APPEND components $<TARGET_FILE_BASE_NAME:${library}>)
endforeach()
list(REMOVE_DUPLICATES components)
set(links "")
get_target_property(host_links host LINK_LIBRARIES)
foreach(link IN LISTS host_links)
  if(TARGET ${link})
    get_target_property(type ${link} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND links $<TARGET_LINKER_FILE:${link}>)
    endif()
  elseif(IS_ABSOLUTE ${link})
    list(APPEND links ${link})
  elseif(NOT link MATCHES "^\\$<")
    list(APPEND links -l${link})
  endif()
endforeach()
string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
separate_arguments(flags UNIX_COMMAND "${CMAKE_C_FLAGS} ${CMAKE_C_FLAGS_${config}} ${CMAKE_EXE_LINKER_FLAGS}")
add_test(NAME samples.host.installed COMMAND ${CMAKE_COMMAND}
  -D BUILD_DIR=${CMAKE_BINARY_DIR} -D PREFIX=${CMAKE_CURRENT_BINARY_DIR}/installed
  "-DCOMPONENTS=$<JOIN:${components},|>" -D SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
  "-DSOURCES=$<JOIN:$<TARGET_PROPERTY:host,SOURCES>,|>" "-DLINKS=$<JOIN:${links},|>"
  -D BUILT_PATHS=${CMAKE_CURRENT_BINARY_DIR}/built_paths/host/built_paths.h
  -D C_COMPILER=${CMAKE_C_COMPILER} "-DFLAGS=$<JOIN:${flags},|>" -D WERROR=${KYX_WERROR}
  -P ${CMAKE_CURRENT_LIST_DIR}/installed_host.cmake)
