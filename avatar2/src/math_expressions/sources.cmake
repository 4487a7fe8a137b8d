list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/arithmetic_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/comparison_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expression.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expression_impl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expression_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/function_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_evaluation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_validation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operand_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scalar_functions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slerp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/token.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/variable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vector_functions.cpp)
