libvalidator_add_test(radio_rates_test
  ${CMAKE_CURRENT_LIST_DIR}/rates_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rate_set_test.cpp)
libvalidator_add_test(radio_mcs_test ${CMAKE_CURRENT_LIST_DIR}/mcs_test.cpp)
libvalidator_add_test(radio_owe_test
  ${CMAKE_CURRENT_LIST_DIR}/owe_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vap_naming_test.cpp)
