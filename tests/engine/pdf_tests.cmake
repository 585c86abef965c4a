# Tests of the PDF path of a page, added to the engine's test program.
target_sources(engine_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pdfPathTest.cpp)
target_link_libraries(engine_test PRIVATE MuPDF::MuPDF)

# A PDF pair inspected end to end with real worker processes, and what follows
# its last page through the real result output.
brenk_add_test(engine_pdf_inspection_test
  SOURCES pdfInspectionTest.cpp resultIdentityTest.cpp afterLastPageTest.cpp
  LIBS brenk_engine brenk_raster brenk_pdf brenk_cmyk_tiff brenk_test_support TIFF::TIFF)
brenk_install_profiles(engine_pdf_inspection_test_profiles engine_pdf_inspection_test)
add_dependencies(engine_pdf_inspection_test engine_pdf_inspection_test_profiles brenk_worker)
