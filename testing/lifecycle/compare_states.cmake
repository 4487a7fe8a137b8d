# Fails unless lifecycle_host --list names the states the build registers scenarios for.
execute_process(COMMAND ${HOST} --list OUTPUT_VARIABLE listed RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
foreach(text listed expected)
  string(STRIP "${${text}}" ${text})
  string(REPLACE "\n" ";" ${text} "${${text}}")
  list(SORT ${text})
endforeach()
if(NOT status EQUAL 0 OR NOT listed STREQUAL expected)
  message(FATAL_ERROR "The drivers' states and testing/lifecycle/CMakeLists.txt differ.\n"
    "lifecycle_host --list: ${listed}\nCMakeLists.txt: ${expected}")
endif()
