/*
 * Checks the XML file that carries one band's parameters: its elements and their order, how
 * numbers, flags and paths are written, what a reader accepts, and how missing or blocked files
 * are handled. The senders are countedSender objects, whose waitRoutine counts instead of
 * sleeping, so the retry behaviour can be read as a number: 0 when the first attempt decides, 6
 * when the sender gives up. Files are made with exportBeginParameter or writeBytes in a temporary
 * folder, then read back with importBeginParameter or, independently of the sender's own reader,
 * with pugixml.
 */
#include "exchange/consoleSender.h"
#include "fileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// The band of the file format's worked example: an A4 page at 600 dpi.
void fillExampleBand(consoleSender &s, const QString &file)
{
    s.sendfile = file;
    s.colorSpace = 4;
    s.pixelByte = 4;
    s.pageSize->width = 4961;
    s.pageSize->height = 7016;
    // Cloned after the page size is set, so it starts as 4961 by 7016. It has to be a separate
    // object: the round trip test changes workingArea->height and still expects the old page
    // height.
    s.workingArea = s.pageSize->clone();
    s.trimmingSize->x = 0;
    s.trimmingSize->y = 1200;
    s.trimmingSize->width = 4961;
    s.trimmingSize->height = 640;
    // beforeOffset is left alone here, which is why the element test expects 0 for before_offset_x
    // and before_offset_y.
    s.afterOffset->x = 12;
    s.afterOffset->y = 3;
    s.responseDepth = 5;
    s.responseSize = 5;
    s.pointColorEnabled = true;
    s.pointColor = 6;
    s.borderSize = 5;
    // The paths mix non-ASCII letters with &, <, > and quotes. An unescaped & or < would make the
    // file unreadable as XML, and a wrong encoding would change the folder names.
    s.beforePath = QStringLiteral("/tmp/旧版/a & <b>.tif");
    s.afterPath = QStringLiteral("/tmp/新版/a \"q\".tif");
}

// A sender whose waits are counted instead of slept, with an action on a given wait.
struct countedSender : consoleSender {
    int waits = 0;
    // Number of the wait that runs the action, counted from 1; -1 matches no wait.
    int actOnWait = -1;
    std::function<void()> action;
    countedSender()
    {
        // The lambda holds this object's address, so use a countedSender where it was made: a
        // copied waitRoutine would go on counting in the first object.
        waitRoutine = [this](double seconds) {
            EXPECT_EQ(seconds, 0.5);
            // Counted before the comparison, so actOnWait = 2 runs the action during the second
            // wait, between the second and the third attempt.
            ++waits;
            if (waits == actOnWait && action)
                action();
        };
    }
};

// The children go in unescaped, so a caller passes finished markup. The root name is a parameter
// for the case that needs a wrong one.
QByteArray jobFile(const char *children, const char *rootName = "root")
{
    return QByteArray("<?xml version=\"1.0\"?><") + rootName + ">" + children + "</" + rootName + ">";
}

} // namespace

TEST(bandJobFile, writesTheTwentyOneElementsInOrder)
{
    QTemporaryDir dir;
    countedSender s;
    const QString path = dir.filePath("band.xml");
    fillExampleBand(s, path);
    ASSERT_TRUE(s.exportBeginParameter());
    EXPECT_EQ(s.waits, 0);

    pugi::xml_document document;
    const QByteArray text = readBytes(path);
    ASSERT_TRUE(document.load_buffer(text.constData(), size_t(text.size())));
    // Names and values are compared as one ordered list, so a missing, extra, renamed or moved
    // element fails as well as a wrong value. The paths are compared after pugixml has undone the
    // escaping.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"colorspace", "4"}, {"pixelbyte", "4"}, {"trimmingsize_x", "0"}, {"trimmingsize_y", "1200"},
        {"trimmingsize_width", "4961"}, {"trimmingsize_height", "640"}, {"pagesize_width", "4961"},
        {"pagesize_height", "7016"}, {"response_depth", "5"}, {"response_size", "5"},
        {"working_area_width", "4961"}, {"working_area_height", "7016"},
        {"before_path", s.beforePath.toStdString()}, {"before_offset_x", "0"}, {"before_offset_y", "0"},
        {"after_path", s.afterPath.toStdString()}, {"after_offset_x", "12"}, {"after_offset_y", "3"},
        {"pointcolor_enabled", "1"}, {"point_color", "6"}, {"border_size", "5"}};
    std::vector<std::pair<std::string, std::string>> found;
    for (pugi::xml_node child : document.child("root").children())
        found.emplace_back(child.name(), child.text().get());
    EXPECT_EQ(found, expected);
}

TEST(bandJobFile, roundTripGivesTheSameParameters)
{
    QTemporaryDir dir;
    countedSender out;
    fillExampleBand(out, dir.filePath("band.xml"));
    out.trimmingSize->y = 12.5;   // fractions are dropped toward zero
    // Together the two offsets tell truncation from its neighbours: rounding down would turn -12.5
    // into -13, and rounding up at the half would turn 0.5 into 1. Expected are -12 and 0.
    out.beforeOffset->x = -12.5;
    out.beforeOffset->y = 0.5;
    out.workingArea->height = 1e15; // a whole number, however large, is written without an exponent
    ASSERT_TRUE(out.exportBeginParameter());

    countedSender in;
    // The path is all the reader gets from the writer; each value checked below has to come out of
    // the file.
    in.sendfile = out.sendfile;
    ASSERT_TRUE(in.importBeginParameter());
    EXPECT_EQ(in.colorSpace, 4);
    EXPECT_EQ(in.pixelByte, 4);
    EXPECT_EQ(in.trimmingSize->y, 12);
    EXPECT_EQ(in.trimmingSize->width, 4961);
    EXPECT_EQ(in.trimmingSize->height, 640);
    EXPECT_EQ(in.pageSize->width, 4961);
    EXPECT_EQ(in.pageSize->height, 7016);
    EXPECT_EQ(in.workingArea->width, 4961);
    // 1e15 is below 2^53, so a double holds it exactly and an exact comparison is right.
    EXPECT_EQ(in.workingArea->height, 1e15);
    EXPECT_EQ(in.responseDepth, 5);
    EXPECT_EQ(in.responseSize, 5);
    EXPECT_EQ(in.beforePath, out.beforePath);
    EXPECT_EQ(in.afterPath, out.afterPath);
    EXPECT_EQ(in.beforeOffset->x, -12);
    EXPECT_EQ(in.beforeOffset->y, 0);
    EXPECT_EQ(in.afterOffset->x, 12);
    EXPECT_EQ(in.afterOffset->y, 3);
    EXPECT_TRUE(in.pointColorEnabled);
    EXPECT_EQ(in.pointColor, 6);
    EXPECT_EQ(in.borderSize, 5);
    EXPECT_EQ(in.waits, 0);
}

TEST(bandJobFile, readerAcceptsAndRejects)
{
    // Acceptance hangs on the page size: the cases that drop the width or let it read as 0 are
    // refused, though the rest of the file is well formed.
    const char *page = "<pagesize_width>10</pagesize_width><pagesize_height>20</pagesize_height>";
    struct Case {
        const char *name;
        QByteArray text;
        bool accepted;
        // Checked for refused files too. A file without a page width still leaves its colour space
        // of 4 in the sender, while 0 is what a new sender holds when no element sets it.
        int64_t colorSpace;
        bool pointsOn;
    } cases[] = {
        {"upper-case names, other order, whitespace and unknown elements",
         jobFile(" <POINTCOLOR_ENABLED>true</POINTCOLOR_ENABLED>\n <x>1</x><!-- c -->"
                 "<PageSize_Height>20</PageSize_Height> <colorspace>3</colorspace><pagesize_width>10</pagesize_width>"),
         true, 3, true},
        {"a repeated element takes the later value",
         jobFile((std::string("<colorspace>1</colorspace><colorspace>2</colorspace>") + page).c_str()), true, 2, false},
        {"flag yes is false", jobFile((std::string("<pointcolor_enabled>yes</pointcolor_enabled>") + page).c_str()),
         true, 0, false},
        {"no page width, other values kept", jobFile("<colorspace>4</colorspace><pagesize_height>20</pagesize_height>"),
         false, 4, false},
        {"page width 0.4 reads as 0",
         jobFile("<colorspace>4</colorspace><pagesize_width>0.4</pagesize_width><pagesize_height>20</pagesize_height>"),
         false, 4, false},
        {"another root name changes nothing", jobFile((std::string("<colorspace>4</colorspace>") + page).c_str(), "band"),
         false, 0, false},
        {"no XML", QByteArray("colorspace=4"), false, 0, false},
        {"empty file", QByteArray(), false, 0, false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("band.xml");
        writeBytes(path, c.text);
        countedSender s;
        s.sendfile = path;
        EXPECT_EQ(s.importBeginParameter(), c.accepted);
        EXPECT_EQ(s.colorSpace, c.colorSpace);
        EXPECT_EQ(s.pointColorEnabled, c.pointsOn);
        EXPECT_EQ(s.waits, 0) << "a file that was read is not read again";
    }
}

TEST(bandJobFile, emptyPathElementGivesEmptyPath)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("b.xml"),
              jobFile("<before_path/><pagesize_width>1</pagesize_width><pagesize_height>1</pagesize_height>"));
    countedSender s;
    // Set beforehand, so an empty path afterwards proves that the empty element overwrote it and
    // was not skipped.
    s.beforePath = "old";
    s.sendfile = dir.filePath("b.xml");
    ASSERT_TRUE(s.importBeginParameter());
    EXPECT_TRUE(s.beforePath.isEmpty());
}

TEST(bandJobFile, missingFileAndNoFile)
{
    QTemporaryDir dir;
    countedSender reader;
    reader.sendfile = dir.filePath("absent.xml");
    // For the reader a missing file is a final answer, unlike a path that exists but cannot be
    // read, which is tried again in the next test.
    EXPECT_FALSE(reader.importBeginParameter());
    reader.sendfile.clear();
    EXPECT_FALSE(reader.importBeginParameter());
    EXPECT_EQ(reader.waits, 0) << "no attempt and no wait for a missing file";

    countedSender writer;
    // No file name is set here. The writer treats this like any failed attempt and uses up its six
    // waits before it returns false.
    EXPECT_FALSE(writer.exportBeginParameter());
    EXPECT_EQ(writer.waits, 6);

    countedSender broken;
    broken.sendfile = dir.filePath("x.xml");
    // Without a page size there is nothing valid to write, so the writer refuses before its first
    // attempt: no wait, and no file at the path.
    broken.pageSize.reset();
    EXPECT_FALSE(broken.exportBeginParameter());
    EXPECT_EQ(broken.waits, 0);
    EXPECT_FALSE(QFile::exists(broken.sendfile));
}

// A folder at the file's path makes every attempt fail until it is taken away.
TEST(bandJobFile, blockedFileSucceedsOnTheThirdAttempt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("band.xml");
    countedSender writer;
    fillExampleBand(writer, path);
    ASSERT_TRUE(QDir().mkpath(path));
    // Attempts one and two fail on the folder, the second wait removes it, and attempt three
    // writes the file: two waits in all.
    writer.actOnWait = 2;
    writer.action = [&] { QDir(path).removeRecursively(); };
    EXPECT_TRUE(writer.exportBeginParameter());
    EXPECT_EQ(writer.waits, 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"band.xml"})
        << "the failed attempts leave no temporary file behind";

    // Kept in memory because the path is turned into a folder again for the reader's half of the
    // test.
    const QByteArray written = readBytes(path);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    countedSender reader;
    reader.sendfile = path;
    reader.actOnWait = 2;
    reader.action = [&] {
        // The folder has to go first, since a file cannot be opened for writing under a name that
        // a folder holds.
        QDir(path).removeRecursively();
        writeBytes(path, written);
    };
    EXPECT_TRUE(reader.importBeginParameter());
    EXPECT_EQ(reader.waits, 2);
    EXPECT_EQ(reader.borderSize, 5);

    // This folder is not taken away, so the reader runs through its six waits and gives up.
    QDir().mkpath(dir.filePath("stays"));
    countedSender stuck;
    stuck.sendfile = dir.filePath("stays");
    EXPECT_FALSE(stuck.importBeginParameter());
    EXPECT_EQ(stuck.waits, 6);
}

TEST(bandJobFile, writingReplacesAnEarlierFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("band.xml");
    // Far longer than a band file, so writing over it without cutting it off would leave a tail of
    // x after the closing root tag.
    writeBytes(path, QByteArray(100000, 'x'));
    countedSender s;
    fillExampleBand(s, path);
    ASSERT_TRUE(s.exportBeginParameter());
    const QByteArray text = readBytes(path);
    EXPECT_FALSE(text.contains("xxx"));
    EXPECT_TRUE(text.endsWith("</root>"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}
