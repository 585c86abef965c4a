#pragma once

#include "engine/brenkObject.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A finished inspection as the result output meets it: its marked result
// pictures stored in its temporary folder as a run leaves them, the header
// band off (a 1 x 1 band), and the real save and print operations registered.
class storedInspection : public brenkObject {
public:
    storedInspection(const jobRef &job, const QString &temporary);
    // Stores the marked pictures of both versions of the next page.
    void storePage(const QImage &oldPicture, const QImage &newPicture, int64_t differences);
};

// The colour that the pictures of page `page` of version `version` are filled with.
QColor pageColour(int64_t page, int64_t version);
// A picture of that colour.
QImage pagePicture(int width, int height, int64_t page, int64_t version);

class outputTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An inspection of `pages` pages of width x height pixels at `dpi`, the
    // differences of each page as given (none: one on every page).
    std::unique_ptr<storedInspection> inspection(int64_t pages, int width, int height, int64_t dpi,
                                                 std::vector<int64_t> differences = {});
    // A setting that saves into the test's save folder.
    saveRef savingSetting(int64_t type, int64_t quality = 0) const;
    // The names in the save folder, hidden ones included, sorted.
    QStringList savedNames() const;
    QString savedPath(const QString &name) const;

    jobRef job;
    std::unique_ptr<QTemporaryDir> root;
    QString saveFolder;
};
