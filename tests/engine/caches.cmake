libvalidator_add_test(caches_test ${CMAKE_CURRENT_LIST_DIR}/caches_test.cpp)
