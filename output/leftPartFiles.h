#pragma once

#include <QString>

// Removes from `folder` the temporary result files (see reserveTemporaryName)
// that this machine's servers left when they were cut off mid-save: those of
// this machine's owner whose process no longer runs the server program.
// Files of other machines, of a live server and of any other name stay.
// Gives how many were removed.
int removeLeftPartFiles(const QString &folder);
