libvalidator_add_test(config_tree_test ${CMAKE_CURRENT_LIST_DIR}/config_tree_test.cpp)
