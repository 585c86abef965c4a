#pragma once

#include "engine/brenkObject.h"
#include "engine/inspectionPanel.h"
#include "tiffFixture.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

// A run monitor stand-in that records what the engine showed, in order.
class recordingPanel : public inspectionPanel {
public:
    void message(const QString &text) override { events << QStringLiteral("message:") + text; }
    void updateAll() override { events << QStringLiteral("updateAll"); }
    void updateImage(int64_t index) override { events << QStringLiteral("updateImage:") + QString::number(index); }
    QStringList events;
};

// The engine with its page stages open to the tests; the comparison and the
// PDF library are replaced by tables.
class testEngine : public brenkObject {
public:
    using brenkObject::brenkObject;
    using brenkObject::positionCornerAdjustment;
    using brenkObject::tif_readingContent;

    // File name -> page count, a missing name cannot be opened; when empty the PDF layer counts.
    std::map<QString, int64_t> pdfPages;
    QString cmykProfileOverride;           // non-empty: the CMYK profile file used instead
    std::optional<int64_t> memoryAvailable; // set: the memory the system is taken to have
    int comparisons = 0;
    int savings = 0;

protected:
    bool pdfPageCount(const QString &path, int64_t &count) override;
    QString profilePath(const QString &systemName) const override;
    int64_t availableMemory() const override;
    std::optional<std::vector<QImage>> processDifference(const QStringList &, const rectRef &) override;
    // The comparison above runs no workers, so none start as a page loads.
    void startWorkersAhead(const QStringList &) override {}
    bool temporarySavings(const std::vector<QImage> &) override;
};

// Each test gets its own data folder (and with it a temporary folder) and an
// input folder for its fixtures.
class engineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString inputPath(const QString &name) const;
    QString temporaryFolder() const;
    QStringList temporaryItems() const;
    std::shared_ptr<testEngine> makeEngine(const QStringList &files, jobRef job = nullptr);

    std::unique_ptr<QTemporaryDir> root;
};

// An 8-bit raster of the given colour with every pixel the same.
tiffFixture solidRaster(uint32_t width, uint32_t height, uint16_t samples, uint16_t photometric,
                        std::vector<uint8_t> pixel);
