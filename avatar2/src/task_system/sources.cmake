list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/multi_queue_task_executor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task_executor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task_wrapper.cpp)
