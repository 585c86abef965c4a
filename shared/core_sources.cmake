# The raster records and the XML element reader, which both programs carry.
list(APPEND BRENK_SHARED_CORE_SOURCES
  bufferObject.cpp pixelObject.cpp nodeObject.cpp xmlBytes.cpp)
list(APPEND BRENK_SHARED_CORE_LIBS pugixml::pugixml)
