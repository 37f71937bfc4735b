libvalidator_add_test(tool_test ${CMAKE_CURRENT_LIST_DIR}/tool_test.cpp)
add_dependencies(tool_test validator_tool)
target_compile_definitions(tool_test PRIVATE VALIDATOR_TOOL="$<TARGET_FILE:validator_tool>")
