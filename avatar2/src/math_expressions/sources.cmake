list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/arithmetic_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/comparison_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operand_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/variable.cpp)
