target_sources(validator PRIVATE ${CMAKE_CURRENT_LIST_DIR}/walk.cpp)
