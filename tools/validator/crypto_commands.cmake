# Subcommands encrypt and decrypt.
target_sources(validator_tool PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cmd_crypto.cpp)
