#pragma once

#include <QString>

#include <cstdint>

// The inspection's error codes, as brenkObject::error holds them and the log,
// the run monitor and the callers read them: the numbers never change. An
// operation that fails leaves its code and returns false; 0 means nothing
// has failed. Nothing sets 15, 17 or 902 to 904; they keep their texts.
enum brenkError : int64_t {
    codeNone = 0,
    codeTemporaryFile = 1,      // a temporary result picture cannot be written
    codeMemory = 3,
    codeMissingInput = 6,
    codeMoveFailed = 8,         // filing: the new file cannot go into "旧版"
    codeStockFailed = 12,
    codeUserCancel = 14,
    codeResolutionDiffers = 15,
    codeNoAccess = 17,
    codePdf = 18,
    codeTiff = 19,
    codeSaveFailed = 20,
    codeImageData = 21,         // a page buffer cannot be had
    codeTemporaryFolder = 23,
    codeColorSpace = 24,        // the two rasters' colour spaces differ
    codeTooLarge = 25,
    codePageCount = 26,
    codeKindsDiffer = 27,       // a PDF and a TIFF
    codeNoSetting = 28,
    codePrintFailed = 30,
    codeOldFileFailed = 51,     // filing: the old file cannot be deleted from "旧版"
    codeUnsupported = 52,
    codeWorkerMissing = 53,
    // The unexpected errors: 900 also for a band that would be started a
    // tenth time, 901 for a band job file that cannot be written.
    codeUnexpected = 900,
    codeTooManyStarts = codeUnexpected,
    codeJobFileNotWritten = 901,
    codeUnexpected902 = 902,
    codeUnexpected903 = 903,
    codeUnexpected904 = 904,
};

// The fixed text of an error code; "" for 0 and for any code the system does
// not know.
QString brenkErrorMessage(int64_t code);
