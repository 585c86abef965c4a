# Finds Debian's static MuPDF. Its pkg-config file names libraries that are not
# shipped, so the archives and the libraries they need are listed here.
# Defines the imported target MuPDF::MuPDF. Every file that includes MuPDF
# headers is compiled with FZ_ENABLE_ICC=0: the Debian build has no ICC support
# and some structure layouts depend on that macro.
find_path(MuPDF_INCLUDE_DIR mupdf/fitz.h)
find_library(MuPDF_LIBRARY NAMES libmupdf.a mupdf)
find_library(MuPDF_THIRD_LIBRARY NAMES libmupdf-third.a mupdf-third)

find_package(PkgConfig REQUIRED)
pkg_check_modules(MUPDF_DEPS REQUIRED IMPORTED_TARGET
  harfbuzz freetype2 jbig2dec libopenjp2 libjpeg zlib gumbo)
find_library(MUJS_LIBRARY NAMES mujs)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MuPDF REQUIRED_VARS MuPDF_LIBRARY MuPDF_INCLUDE_DIR MUJS_LIBRARY)

if(MuPDF_FOUND AND NOT TARGET MuPDF::MuPDF)
  add_library(MuPDF::MuPDF INTERFACE IMPORTED)
  set(_mupdf_libs ${MuPDF_LIBRARY})
  if(MuPDF_THIRD_LIBRARY)
    list(APPEND _mupdf_libs ${MuPDF_THIRD_LIBRARY})
  endif()
  target_include_directories(MuPDF::MuPDF INTERFACE ${MuPDF_INCLUDE_DIR})
  target_compile_definitions(MuPDF::MuPDF INTERFACE FZ_ENABLE_ICC=0)
  target_link_libraries(MuPDF::MuPDF INTERFACE ${_mupdf_libs} PkgConfig::MUPDF_DEPS ${MUJS_LIBRARY} m)
endif()
