# The server-only part of the shared model.
list(APPEND BRENK_SHARED_MODEL_SOURCES
  sizeObject.cpp saveObject.cpp jobObject.cpp legacyJobObject.cpp
  logObject.cpp coreObject.cpp getApp.cpp dateText.cpp textParsers.cpp
  fileType.cpp fileTypeSets.cpp fileItems.cpp macAddressKey.cpp setWindowIcon.cpp binaryImage.cpp
  houseFont.cpp)
list(APPEND BRENK_SHARED_MODEL_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
