list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/arithmetic_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/comparison_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/function_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operand_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scalar_functions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slerp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/variable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vector_functions.cpp)
