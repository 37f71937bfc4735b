# The `validator` tool. Each subcommand family adds its source file with
# target_sources(validator_tool PRIVATE ...) in its own fragment below.
add_executable(validator_tool validator/main.cpp)
set_target_properties(validator_tool PROPERTIES OUTPUT_NAME validator)
target_compile_definitions(validator_tool PRIVATE LIBVALIDATOR_VERSION="${PROJECT_VERSION}")
target_include_directories(validator_tool PRIVATE ${CMAKE_CURRENT_LIST_DIR}/validator)
target_link_libraries(validator_tool PRIVATE libvalidator::validator libvalidator_warnings)
install(TARGETS validator_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
include(${CMAKE_CURRENT_LIST_DIR}/validator/walk_commands.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/validator/crypto_commands.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/validator/radio_commands.cmake OPTIONAL)
