# cmake -D HEADER=<public header> -D MARKER=<export macro> -P ExportContractCheck.cmake
# Fails unless every function the header declares with MARKER at the start of a line has
# its own contract: a comment that ends, with a full stop, on the line just before the
# declaration. A section title over several declarations (no full stop, or another
# declaration between it and this one) does not count.
cmake_minimum_required(VERSION 3.25)
foreach(variable HEADER MARKER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ExportContractCheck.cmake needs -D ${variable}=...")
  endif()
endforeach()

file(READ ${HEADER} text)
# One list entry per line: the list separator and brackets, which CMake's lists treat
# specially, are masked first.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(previous "")
set(exports 0)
set(missing "")
foreach(line IN LISTS lines)
  if(line MATCHES "^${MARKER} ")
    math(EXPR exports "${exports} + 1")
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)\\(" name "${line}")
    set(name "${CMAKE_MATCH_1}") # the if below clears the match
    if(NOT previous MATCHES "\\.[\"')]*[ \t]*\\*/[ \t]*$")
      list(APPEND missing "${name}")
    endif()
  endif()
  set(previous "${line}")
endforeach()

if(exports EQUAL 0)
  message(FATAL_ERROR "${HEADER} declares nothing with ${MARKER}")
endif()
if(missing)
  list(LENGTH missing count)
  list(JOIN missing "\n  " names)
  message(FATAL_ERROR "${count} of the ${exports} exports of ${HEADER} have no contract (a comment ending in a full "
                      "stop on the line just before the declaration):\n  ${names}")
endif()
message(STATUS "each of the ${exports} exports of ${HEADER} has its contract")
