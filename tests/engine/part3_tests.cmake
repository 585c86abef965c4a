# Tests of the PDF path of a page, added to the engine's test program.
target_sources(engine_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pdfPathTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/pdf/pdfFixtureEncrypt.cpp)
target_link_libraries(engine_test PRIVATE MuPDF::MuPDF)
