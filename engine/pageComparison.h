#pragma once

#include "shared/rectObject.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class bandWorkers;
class brenkObject;

// Seconds spent in each stage of one page's comparison (for measurements).
struct pageComparisonTimes {
    double splitting = 0;       // bands cut and senders made
    double firstStarts = 0;     // band job files written and workers started
    double workers = 0;         // from the first start until every band verified
    double readingBack = 0;     // within `workers`: reading and verifying the results
    double joining = 0;         // band pictures decoded and joined into the page
    double count = 0;
    double outlines = 0;
    double marking = 0;         // tone, outlines and points of both versions
};

// How a page's comparison is run on this machine.
struct pageComparisonSetup {
    QString program;                    // the worker program, an absolute path
    int64_t processors = 1;             // bands per page (see bandCount)
    double silenceLimitSeconds = 300;   // a worker silent this long is started again
    double pollSeconds = 0.2;
    pageComparisonTimes *times = nullptr;   // filled when set
};

// Compares the page band by band in worker processes, joins the bands' pictures,
// counts the differing places into the engine's differentList and composes the
// two marked pictures, old then new. Of two rasters at one placement, a band
// whose rows are the same bytes on both sides is given to no worker (its
// pictures would be white); a page of such bands starts none. Nothing when
// the page fails (the engine's error: 3, 53, 900, 901, or 14 after a cancel);
// every worker started has ended when it returns.
std::optional<std::vector<QImage>> comparePage(brenkObject &engine, const QStringList &rasters,
                                               const rectRef &area, const pageComparisonSetup &setup);

// A page's band workers started before its comparison asks for them: as
// soon as the page's rasters are loaded and compared row by row, so that
// the workers read and compare their bands while the display pictures are
// drawn. comparePage takes them when they are for its rasters, area and
// setup; dropped, they are ended.
struct comparisonAhead {
    QStringList rasters;
    rectRef area;
    QString program;
    int64_t processors = 0;
    std::unique_ptr<bandWorkers> workers;

    ~comparisonAhead();
    bool isFor(const QStringList &pageRasters, const rectRef &pageArea, const pageComparisonSetup &setup) const;
};

// Starts the workers of the engine's loaded page, as comparePage would make
// them; null when the page needs none. A band that does not start stops the
// starting: the comparison goes on from there and meets the failure itself.
std::unique_ptr<comparisonAhead> startComparisonAhead(brenkObject &engine, const QStringList &rasters,
                                                      const rectRef &area, const pageComparisonSetup &setup);

// True when both files hold the same bytes (read on all processors).
bool rasterFilesEqual(const QString &first, const QString &second);

// For each stored row of two rasters of one layout, 1 when the row holds the
// same bytes in both (read on all processors); empty when the layouts differ
// or a file cannot be read. `sameFiles`, when given, is set when the whole
// files were found to hold the same bytes on the way.
std::vector<uint8_t> equalRasterRows(const QString &first, const QString &second, bool *sameFiles = nullptr);

// True when `program` is a regular file that may be executed.
bool isWorkerProgram(const QString &program);
