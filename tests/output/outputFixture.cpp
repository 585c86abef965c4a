/*
 * Gives the output tests an inspection held in memory and a folder to save into. storedPages keeps
 * the old and new picture and the difference count of each page, and inspection fills it with
 * plain pages whose colour tells page and version apart. SetUp has to run first, since
 * savingSetting, savedNames and savedPath build on the folder it creates.
 */
#include "outputFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

void storedPages::storePage(const QImage &oldPicture, const QImage &newPicture, int64_t differences)
{
    // Both lists grow together, so a page number is valid in one exactly when it is valid in the
    // other.
    marked.push_back({oldPicture, newPicture});
    counted.push_back(differences);
}

int64_t storedPages::differences(int64_t page) const
{
    // -1 marks an unknown page, as 0 is a real count.
    return page >= 0 && size_t(page) < counted.size() ? counted[size_t(page)] : -1;
}

QImage storedPages::markedPicture(int64_t page, int64_t version)
{
    // Version 0 is the old picture and 1 the new one, in the order storePage puts them.
    const bool known = page >= 0 && size_t(page) < marked.size() && (version == 0 || version == 1);
    return known ? marked[size_t(page)][size_t(version)] : QImage();
}

QImage storedPages::headerPicture(int64_t)
{
    QImage band(1, 1, QImage::Format_RGB888);
    band.fill(Qt::white);
    return band;
}

QImage storedPages::joinedPicture(const QImage &header, const QImage &page)
{
    const int width = std::max(header.width(), page.width());
    QImage joined(width, header.height() + page.height(), QImage::Format_RGB888);
    joined.fill(Qt::white);
    QPainter painter(&joined);
    painter.drawImage(QPoint((width - header.width()) / 2, 0), header);
    // The narrower picture is centred: a header 1 wide above a page 100 wide starts at (100 - 1) /
    // 2 = 49.
    painter.drawImage(QPoint((width - page.width()) / 2, header.height()), page);
    return joined;
}

QColor pageColour(int64_t page, int64_t version)
{
    // Red stays within QColor's range of 0 to 255 up to page 4, which gives 240.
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
        // Static because QGuiApplication keeps referring to argc and argv for as long as it lives,
        // which here is beyond this call.
        static int argc = 1;
        static char name[] = "output_test";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    root = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(root->isValid());
    saveFolder = QDir(root->path()).filePath(QStringLiteral("save"));
    ASSERT_TRUE(QDir().mkpath(saveFolder));
}

std::unique_ptr<storedPages> outputTest::inspection(int64_t pages, int width, int height, int64_t dpi,
                                                    std::vector<int64_t> differences)
{
    auto result = std::make_unique<storedPages>();
    result->resolution = dpi;
    for (int64_t page = 0; page < pages; ++page) {
        // Pages without a given count get 1: three pages with {0} have 0, 1 and 1 differences.
        const int64_t count = size_t(page) < differences.size() ? differences[size_t(page)] : 1;
        result->storePage(pagePicture(width, height, page, 0), pagePicture(width, height, page, 1), count);
    }
    return result;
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
    // Hidden files and folders are listed too, so a forgotten temporary file shows up in a
    // comparison.
    QStringList names = QDir(saveFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QString outputTest::savedPath(const QString &name) const
{
    return QDir(saveFolder).filePath(name);
}
