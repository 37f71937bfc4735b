libvalidator_add_test(service_values_test
  ${CMAKE_CURRENT_LIST_DIR}/ports_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vlan_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_table_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dhcp_server_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dhcp_opt82_test.cpp)
