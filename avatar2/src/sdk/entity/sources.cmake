list(APPEND avatar2_sources ${CMAKE_CURRENT_LIST_DIR}/entity_bridge.cpp)
