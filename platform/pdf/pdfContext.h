#pragma once

// Private to the PDF layer: the one MuPDF context of the process.
extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

// Made on first use, dropped at exit; null only when MuPDF has no memory.
fz_context* pdfContext();
