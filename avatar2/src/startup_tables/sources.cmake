list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/global_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_request_vocabulary.cpp)
