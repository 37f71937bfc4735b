# Rate lists and rate sets, MCS limits, OWE transition partners and VAP naming.
target_sources(validator PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rate_set.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mcs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/owe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vap_naming.cpp)
