# Bands, worker processes, mark composition, difference count and the
# temporary result files.
target_sources(brenk_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bandSplitting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bandWorkers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/differenceCount.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markComposition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pageComparison.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temporaryResults.cpp)
target_link_libraries(brenk_engine PUBLIC brenk_exchange brenk_codec brenk_png brenk_edges)
# Every program on the engine starts the worker from its own folder.
add_dependencies(brenk_engine brenk_worker)
