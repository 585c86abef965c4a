list(APPEND BRENK_SHARED_TESTS recordsTest.cpp coreObjectTest.cpp textTest.cpp fileTypeTest.cpp fileItemsTest.cpp binaryImageTest.cpp parallelRowsTest.cpp)
