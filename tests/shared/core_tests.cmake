list(APPEND BRENK_SHARED_TESTS
  bufferTest.cpp nodeTest.cpp bandJobFileTest.cpp bandResultTest.cpp consoleLineTest.cpp)
