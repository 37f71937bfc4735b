# Configuration tree layer on json-c.
target_sources(libvalidator_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/config_tree_edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_tree_parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_tree_query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_tree_serialize.cpp)
