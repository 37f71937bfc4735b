# Ports and key ids, VLAN groups, route tables, DHCP servers, service
# parameters and DHCP option 82 formats.
target_sources(validator PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vlan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dhcp_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/password.cpp
  ${CMAKE_CURRENT_LIST_DIR}/priority_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wds_mac.cpp
  ${CMAKE_CURRENT_LIST_DIR}/logfile_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oneof.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dhcp_opt82.cpp)
