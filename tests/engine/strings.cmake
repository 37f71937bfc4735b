libvalidator_add_test(strings_test ${CMAKE_CURRENT_LIST_DIR}/strings_test.cpp)
