list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_completion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_task.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loader_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loader_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parse_task.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specification.cpp
  ${CMAKE_CURRENT_LIST_DIR}/specification_response.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uri_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_request/load_request_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_request/load_requests.cpp)
