# Header band, save-setting choice, save and print hand-off, filing after a run,
# what follows the last page, fit search.
set(BRENK_ENGINE_OUTPUT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/headerBand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saveSettingChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/outputHandOff.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileIdentity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runFiling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/afterLastPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fitSearch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/brenkObjectOutput.cpp)
