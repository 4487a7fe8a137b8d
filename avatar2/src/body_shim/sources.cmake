list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/body_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recording_library.cpp)
list(APPEND avatar2_links kyx_body_records)
