# Regulatory plans: locale context, channel arithmetic, channel and power types.
target_sources(validator PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/channel_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channel_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/locale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tx_power.cpp)
