# The server-only part of the shared model.
list(APPEND BRENK_SHARED_MODEL_SOURCES
  sizeObject.cpp saveObject.cpp jobObject.cpp legacyJobObject.cpp
  logObject.cpp coreObject.cpp getApp.cpp dateText.cpp textParsers.cpp
  fileType.cpp fileTypeSets.cpp fileItems.cpp binaryImage.cpp parallelRows.cpp
  runningProgram.cpp)
list(APPEND BRENK_SHARED_MODEL_LIBS Qt6::Core)
