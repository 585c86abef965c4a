#pragma once

#include <QString>

class brenkObject;

// What follows the last page of a completed inspection: the engine saves and
// then prints the result with the save setting that fits the first page with
// its header, each only when that setting asks for it, and then files the
// inputs into `watchFolder`. With `differencesOnly` a document without any
// difference is neither saved nor printed, and is filed all the same. An empty
// `watchFolder` files nothing, as a run outside the watch loop keeps its inputs
// where they lie. A failed save skips printing and filing, a failed print the
// filing. False with the engine's `error` set by the step that failed: 28 when
// no setting fits, 20 for saving, 30 for printing, 12, 51 or 8 for filing.
bool afterLastPage(brenkObject &engine, bool differencesOnly, const QString &watchFolder);
