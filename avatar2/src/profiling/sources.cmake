list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/directory_listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/named_scope.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thread_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vr_subsystem.cpp)
