# Bands, worker processes, mark composition, difference count and result files.
brenk_add_test(engine_comparison_test
  SOURCES bandSplittingTest.cpp differenceCountTest.cpp markCompositionTest.cpp temporaryResultsTest.cpp
          pageComparisonTest.cpp bandWorkersTest.cpp
  LIBS brenk_engine brenk_raster brenk_pdf brenk_cmyk_tiff brenk_png brenk_edges brenk_test_support TIFF::TIFF)
brenk_install_profiles(engine_comparison_test_profiles engine_comparison_test)
add_dependencies(engine_comparison_test engine_comparison_test_profiles fake_brenk_worker brenk_worker)

# The behaviour-table stand-in for the worker, beside the test programs.
add_executable(fake_brenk_worker fakeWorker.cpp)
target_include_directories(fake_brenk_worker PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fake_brenk_worker PRIVATE brenk_exchange)
