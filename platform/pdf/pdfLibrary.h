#pragma once

#include <QString>

// Starts the PDF library for the process: makes its one context (the PDF
// layer makes it on first use otherwise) and opens the start-up file once.
// When the file does not exist, a one-page A4 document is written there; when
// it exists, its first page is read and dropped. Whatever the file holds, a
// damaged one included, the start goes on. True when the library is ready.
// GUI thread only, like every call of the PDF layer.
bool startPdfLibrary(const QString& startupFile);
