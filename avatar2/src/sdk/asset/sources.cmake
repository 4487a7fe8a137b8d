list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_manager.cpp)
