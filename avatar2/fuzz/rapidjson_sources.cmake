# The avatar runtime's sources that reach RapidJSON's headers, directly or through any
# chain of its own headers, get the ignore list beside this file: the sanitizer would
# otherwise stop every parse at the library's first stack push (see the list).
set(reach "rapidjson/")
file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR}/avatar2/src ${PROJECT_SOURCE_DIR}/avatar2/src/*.h)
set(grown TRUE)
while(grown)
  set(grown FALSE)
  foreach(header IN LISTS headers)
    file(STRINGS ${PROJECT_SOURCE_DIR}/avatar2/src/${header} found REGEX "#include [<\"](${reach})")
    if(found)
      string(REPLACE "." "\\." escaped ${header})
      string(APPEND reach "|${escaped}")
      list(REMOVE_ITEM headers ${header})
      set(grown TRUE)
    endif()
  endforeach()
endwhile()
set(rapidjson_sources "")
foreach(source IN LISTS avatar2_sources)
  # Generated files (FlatBuffers headers, embedded data) reach no RapidJSON and do not
  # exist yet when a fresh build directory configures.
  cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} generated)
  if(generated)
    continue()
  endif()
  file(STRINGS ${source} found REGEX "#include [<\"](${reach})")
  if(found)
    list(APPEND rapidjson_sources ${source})
  endif()
endforeach()
set_source_files_properties(${rapidjson_sources} DIRECTORY ${PROJECT_SOURCE_DIR}/avatar2 PROPERTIES
  COMPILE_OPTIONS -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/rapidjson.ignorelist)
