/*
 * Gives the engine tests a brenkObject whose slow or system-bound steps are replaced, and a
 * fixture with its own folders. An override falls back to the real engine where its test value is
 * unset, while comparing and saving are always replaced and only counted. SetUp points the core
 * object at a fresh data folder before creating it, and TearDown undoes both.
 */
#include "engineTestSupport.h"
#include "guiApplication.h"

#include "shared/coreObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool testEngine::pdfPageCount(const QString &path, int64_t &count)
{
    if (pdfPages.empty())
        return brenkObject::pdfPageCount(path, count);
    // Looked up by bare file name, so tables need no folder; for a missing name `count` stays as
    // it was.
    const auto found = pdfPages.find(QFileInfo(path).fileName());
    if (found == pdfPages.end())
        return false;
    count = found->second;
    return true;
}

QString testEngine::profilePath(const QString &systemName) const
{
    // Only this one profile is replaced; other names still go to the engine.
    if (!cmykProfileOverride.isEmpty() && systemName == QLatin1String("Generic CMYK Profile.icc"))
        return cmykProfileOverride;
    return brenkObject::profilePath(systemName);
}

int64_t testEngine::availableMemory() const
{
    return memoryAvailable ? *memoryAvailable : brenkObject::availableMemory();
}

std::optional<std::vector<QImage>> testEngine::processDifference(const QStringList &, const rectRef &)
{
    ++comparisons;
    // Each page compared adds a zero, so the list grows in step with the pages and reports no
    // differences.
    differentList.push_back(0);
    return std::vector<QImage>{pictures[0], pictures[1]};
}

bool testEngine::temporarySavings(const std::vector<QImage> &)
{
    ++savings;
    return true;
}

void engineTest::SetUp()
{
    // The engine finds its profiles beside the program, turns the event loop
    // and sets its header band in the house font: all need the application
    // object, a GUI one for the fonts, which lives for the whole run.
    ensureGuiApplication();
    root = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(root->isValid());
    QDir(root->path()).mkpath(QStringLiteral("data"));
    QDir(root->path()).mkpath(QStringLiteral("in"));
    coreObject::setApplicationDataLocation(QDir(root->path()).filePath(QStringLiteral("data")));
    core() = std::make_shared<coreObject>();
}

void engineTest::TearDown()
{
    // The shared core object goes first, so none is left from this test when the location is
    // cleared.
    core().reset();
    coreObject::setApplicationDataLocation(QString());
}

QString engineTest::inputPath(const QString &name) const
{
    return QDir(root->path()).filePath(QStringLiteral("in/") + name);
}

QString engineTest::temporaryFolder() const
{
    return core()->applicationTemporaryFolder();
}

QStringList engineTest::temporaryItems() const
{
    return QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

std::shared_ptr<testEngine> engineTest::makeEngine(const QStringList &files, jobRef job)
{
    if (!job)
        job = std::make_shared<jobObject>();
    return std::make_shared<testEngine>(job, files, files);
}

tiffFixture solidRaster(uint32_t width, uint32_t height, uint16_t samples, uint16_t photometric,
                        std::vector<uint8_t> pixel)
{
    tiffFixture f;
    f.width = width;
    f.height = height;
    f.samples = samples;
    f.photometric = photometric;
    if (photometric == 5)
        f.inkSet = 1;
    // `pixel` must hold `samples` bytes, as it is appended once per pixel: 2 x 3 pixels of 4
    // samples give 24 bytes.
    f.data.reserve(size_t(width) * height * samples);
    for (uint32_t i = 0; i < width * height; ++i)
        f.data.insert(f.data.end(), pixel.begin(), pixel.end());
    return f;
}
