# The cipher tests compare with an independent AES implementation from
# libcrypto (scripts/install-deps.sh --tests installs it). Without it they are
# left out, so that a plain build still configures.
pkg_check_modules(LIBCRYPTO IMPORTED_TARGET libcrypto)
if(LIBCRYPTO_FOUND)
  # The block cipher and the password cipher, checked against published
  # vectors and against libcrypto.
  libvalidator_add_test(crypto_cipher_test
    ${CMAKE_CURRENT_LIST_DIR}/aes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/password_cipher_test.cpp)
  target_link_libraries(crypto_cipher_test PRIVATE PkgConfig::LIBCRYPTO)

  libvalidator_add_test(crypto_provider_test ${CMAKE_CURRENT_LIST_DIR}/provider_test.cpp)
  target_link_libraries(crypto_provider_test PRIVATE PkgConfig::LIBCRYPTO)

  # The services and walks of both providers; the board-device provider talks
  # to the emulated board driver linked into the test program.
  libvalidator_add_test(crypto_services_test
    ${CMAKE_CURRENT_LIST_DIR}/value_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_walk_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/board_provider_test.cpp)
  target_link_libraries(crypto_services_test PRIVATE PkgConfig::LIBCRYPTO libvalidator_board_emu)
else()
  message(STATUS "libcrypto not found: crypto cipher, provider and services tests left out")
endif()

# The encrypt and decrypt subcommands, run as programs with the emulated
# board driver preloaded.
if(TARGET validator_tool AND TARGET validator_board_emu)
  libvalidator_add_test(crypto_tool_test ${CMAKE_CURRENT_LIST_DIR}/crypto_tool_test.cpp)
  add_dependencies(crypto_tool_test validator_tool validator_board_emu)
  target_compile_definitions(crypto_tool_test PRIVATE
    LIBVALIDATOR_TOOL="$<TARGET_FILE:validator_tool>"
    LIBVALIDATOR_BOARD_EMU="$<TARGET_FILE:validator_board_emu>"
    LIBVALIDATOR_CROSS_EMULATOR="${CMAKE_CROSSCOMPILING_EMULATOR}")
endif()
