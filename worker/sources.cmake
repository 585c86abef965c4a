set(BRENK_WORKER_SOURCES workerApp.cpp bandLoader.cpp differenceScan.cpp pictureDrawing.cpp)
set(BRENK_WORKER_LIBS brenk_exchange brenk_codec brenk_tiff)
