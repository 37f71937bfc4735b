libvalidator_add_test(engine_core_test
  ${CMAKE_CURRENT_LIST_DIR}/cause_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ports_route_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scalar_types_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/helpers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conditions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipeline_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp)
