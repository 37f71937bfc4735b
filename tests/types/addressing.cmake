libvalidator_add_test(address_test ${CMAKE_CURRENT_LIST_DIR}/address_test.cpp)
libvalidator_add_test(uri_test ${CMAKE_CURRENT_LIST_DIR}/uri_test.cpp)
