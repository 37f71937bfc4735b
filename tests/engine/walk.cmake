libvalidator_add_test(walk_test ${CMAKE_CURRENT_LIST_DIR}/walk_test.cpp)
