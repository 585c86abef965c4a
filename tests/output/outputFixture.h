#pragma once

#include "output/resultPages.h"
#include "shared/saveObject.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

// A finished inspection as the result output meets it: the marked pictures of
// both versions of each page kept in memory, and a header band of 1 x 1 (as
// an inspection with its band off has) joined above each page.
class storedPages : public resultPages {
public:
    int64_t resolution = 72;
    bool onlyDifferences = false;
    int64_t base = 1;
    // Per page, old then new; a null picture is one that cannot be read.
    std::vector<std::array<QImage, 2>> marked;
    std::vector<int64_t> counted;

    // Adds the marked pictures of both versions of the next page.
    void storePage(const QImage &oldPicture, const QImage &newPicture, int64_t differences);

    int64_t pageCount() const override { return int64_t(marked.size()); }
    int64_t dpi() const override { return resolution; }
    int64_t differences(int64_t page) const override;
    bool differencesOnly() const override { return onlyDifferences; }
    int64_t baseVersion() const override { return base; }
    QImage markedPicture(int64_t page, int64_t version) override;
    QImage headerPicture(int64_t page) override;
    QImage joinedPicture(const QImage &header, const QImage &page) override;
};

// The colour that the pictures of page `page` of version `version` are filled with.
QColor pageColour(int64_t page, int64_t version);
// A picture of that colour.
QImage pagePicture(int width, int height, int64_t page, int64_t version);

class outputTest : public ::testing::Test {
protected:
    void SetUp() override;

    // An inspection of `pages` pages of width x height pixels at `dpi`, the
    // differences of each page as given (none: one on every page).
    std::unique_ptr<storedPages> inspection(int64_t pages, int width, int height, int64_t dpi,
                                            std::vector<int64_t> differences = {});
    // A setting that saves into the test's save folder.
    saveRef savingSetting(int64_t type, int64_t quality = 0) const;
    // The names in the save folder, hidden ones included, sorted.
    QStringList savedNames() const;
    QString savedPath(const QString &name) const;

    std::unique_ptr<QTemporaryDir> root;
    QString saveFolder;
};
