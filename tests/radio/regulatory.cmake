libvalidator_add_test(radio_channel_math_test ${CMAKE_CURRENT_LIST_DIR}/channel_math_test.cpp)
libvalidator_add_test(radio_locale_test ${CMAKE_CURRENT_LIST_DIR}/locale_test.cpp)
