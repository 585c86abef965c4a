#include "outputFixture.h"

#include "engine/temporaryResults.h"
#include "output/resultOutput.h"
#include "shared/coreObject.h"

#include <QDir>
#include <QGuiApplication>

storedInspection::storedInspection(const jobRef &job, const QString &temporary)
    : brenkObject(job, {QStringLiteral("/in/abc.pdf"), QStringLiteral("/in/abc.pdf")},
                  {QStringLiteral("/in/abc.pdf"), QStringLiteral("/in/abc.pdf")})
{
    folderTemporary = temporary;
}

void storedInspection::storePage(const QImage &oldPicture, const QImage &newPicture, int64_t differences)
{
    const std::vector<QImage> marked{oldPicture, newPicture};
    ASSERT_TRUE(writeTemporaryResults(folderTemporary, key(), pageCount, dpi, marked, marked));
    differentList.push_back(differences);
    ++pageCount;
}

QColor pageColour(int64_t page, int64_t version)
{
    return QColor(int(40 + 50 * page), version == 0 ? 200 : 20, 120);
}

QImage pagePicture(int width, int height, int64_t page, int64_t version)
{
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(pageColour(page, version));
    return picture;
}

void outputTest::SetUp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "output_test";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    root = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(root->isValid());
    const QDir base(root->path());
    for (const char *folder : {"data", "temporary", "save"})
        ASSERT_TRUE(base.mkpath(QString::fromLatin1(folder)));
    coreObject::setApplicationDataLocation(base.filePath(QStringLiteral("data")));
    core() = std::make_shared<coreObject>();
    saveFolder = base.filePath(QStringLiteral("save"));
    job = std::make_shared<jobObject>();
    job->headerVisible = false;
    job->base = 1;
    registerResultOutput();
}

void outputTest::TearDown()
{
    core().reset();
}

std::unique_ptr<storedInspection> outputTest::inspection(int64_t pages, int width, int height, int64_t dpi,
                                                         std::vector<int64_t> differences)
{
    auto engine = std::make_unique<storedInspection>(job, QDir(root->path()).filePath(QStringLiteral("temporary")));
    engine->dpi = dpi;
    for (int64_t page = 0; page < pages; ++page) {
        const int64_t count = size_t(page) < differences.size() ? differences[size_t(page)] : 1;
        engine->storePage(pagePicture(width, height, page, 0), pagePicture(width, height, page, 1), count);
    }
    return engine;
}

saveRef outputTest::savingSetting(int64_t type, int64_t quality) const
{
    auto setting = std::make_shared<saveObject>();
    setting->saveEnabled = true;
    setting->savePath = saveFolder;
    setting->saveType = type;
    setting->jpegQuarity = quality;
    return setting;
}

QStringList outputTest::savedNames() const
{
    QStringList names = QDir(saveFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QString outputTest::savedPath(const QString &name) const
{
    return QDir(saveFolder).filePath(name);
}
