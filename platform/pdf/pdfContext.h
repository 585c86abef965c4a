#pragma once

// Private to the PDF layer: the MuPDF context of the process and its clones.
extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

// Made on first use with MuPDF's locks, dropped at exit; null only when
// MuPDF has no memory. It serves the calls that touch no open document.
fz_context* pdfContext();
// A context of its own for one document or one drawing thread, sharing the
// process context's store and locks; the caller drops it with
// fz_drop_context. Null when MuPDF has no memory.
fz_context* pdfThreadContext();
