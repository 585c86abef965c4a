# The worker exchange and the raster records, which both programs carry.
list(APPEND BRENK_SHARED_CORE_SOURCES
  bufferObject.cpp pixelObject.cpp nodeObject.cpp bandPicture.cpp xmlBytes.cpp consoleSender.h consoleSender.cpp)
list(APPEND BRENK_SHARED_CORE_LIBS pugixml::pugixml brenk_codec brenk_png)
