list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/behavior_debugging_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/behavior_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/behavior_prototype_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statistics_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stats_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_exports.cpp)
