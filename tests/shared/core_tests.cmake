list(APPEND BRENK_SHARED_TESTS
  bufferTest.cpp nodeTest.cpp)
