# Subcommands check, param, values, spec, convert and monitor, and the
# helpers every subcommand shares.
target_sources(validator_tool PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tool_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_param.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_spec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_monitor.cpp)
