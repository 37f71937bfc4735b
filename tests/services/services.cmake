libvalidator_add_test(services_test
  ${CMAKE_CURRENT_LIST_DIR}/bool_conversion_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/consistency_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/description_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monitoring_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spec_lookup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/valid_values_test.cpp)
