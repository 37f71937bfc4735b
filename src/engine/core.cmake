target_sources(validator PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/board.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cause.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conditions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/correction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/helpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ports_spec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/route_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scalar_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spec_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spec_paths.cpp)
