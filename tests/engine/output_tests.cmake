# Tests of the header band, save-setting choice, hand-off, filing and fit search.
set(BRENK_ENGINE_OUTPUT_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/headerBandTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saveSettingChoiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/outputHandOffTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runFilingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fitSearchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/brenkOutputTest.cpp)

# The inspection benchmark, run on small generated pairs.
set(BRENK_ENGINE_BENCH_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/inspectBenchTest.cpp)
