# The PDF path of a page: page boxes, the common page of unequal pages, rendering.
target_sources(brenk_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/brenkPdfStages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdfPageLayout.cpp)
target_link_libraries(brenk_engine PUBLIC brenk_cmyk_tiff)
