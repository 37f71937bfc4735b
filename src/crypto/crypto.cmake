target_sources(validator PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/password_cipher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aes_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/board_provider.cpp)
