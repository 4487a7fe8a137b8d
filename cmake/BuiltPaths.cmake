# kyx_built_paths(<target> [PRIVATE|INTERFACE] [ABSOLUTE] <NAME> <path> [<NAME> <path> ...])
# Gives <target> a header with one string macro per NAME: the path of something this
# build makes or the checkout holds (generator expressions such as $<TARGET_FILE:...>
# allowed), on its include path. The header is "built_paths.h" for the target's own
# sources (PRIVATE, the default) and "<target>.h" for the targets that link an
# interface library (INTERFACE), so that a target can have both. Several calls add to
# one header.
#
# The macros hold paths relative to the build folder, for testkit::builtPath() to
# make absolute at run time (the header includes it and the target links it), so the
# sources that use them compile to the same text in every clone and the compiler cache
# serves them all. ABSOLUTE writes absolute paths instead, for code that cannot ask at
# run time (C programs without the test kit, an assembler's .incbin).
function(kyx_built_paths target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "PRIVATE;INTERFACE;ABSOLUTE" "" "")
  set(scope PRIVATE)
  set(header built_paths.h)
  if(ARG_INTERFACE)
    set(scope INTERFACE)
    set(header ${target}.h)
  endif()
  get_target_property(lines ${target} KYX_BUILT_PATH_LINES)
  if(NOT lines)
    set(directory ${CMAKE_CURRENT_BINARY_DIR}/built_paths/${target})
    file(GENERATE OUTPUT ${directory}/${header} CONTENT
      "// Paths of this build, written by CMake for ${target}.\n#pragma once\n$<TARGET_GENEX_EVAL:${target},$<JOIN:$<TARGET_PROPERTY:${target},KYX_BUILT_PATH_LINES>,\n>>\n")
    target_include_directories(${target} ${scope} ${directory})
    set(lines "")
  endif()
  set(include_line "#include \"testkit/built_path.h\"")
  if(NOT ARG_ABSOLUTE AND NOT include_line IN_LIST lines)
    set_property(TARGET ${target} APPEND PROPERTY KYX_BUILT_PATH_LINES "${include_line}")
    target_link_libraries(${target} ${scope} kyx_built_path)
  endif()
  set(pairs ${ARG_UNPARSED_ARGUMENTS})
  while(pairs)
    list(POP_FRONT pairs name path)
    if(NOT ARG_ABSOLUTE)
      set(path "$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY KYX_BUILT_PATH_LINES "#define ${name} \"${path}\"")
  endwhile()
endfunction()
