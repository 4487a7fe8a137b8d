list(APPEND avatar2_sources ${CMAKE_CURRENT_LIST_DIR}/constraint_solver_managers.cpp)
