target_sources(validator PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bool_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/consistency.cpp
  ${CMAKE_CURRENT_LIST_DIR}/description.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monitoring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spec_lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/valid_values.cpp)
