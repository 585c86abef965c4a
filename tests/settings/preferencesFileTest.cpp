/*
 * Checks how settingsIO writes a configObject to the preferences file and reads it back. Each test
 * puts exact bytes on disk, calls appInput or appOutput, and then looks at the config, the error
 * code and the list of odd values. An empty path argument means the default file in the data
 * folder, while any other names the file itself. appInput fills the config it is given, so what
 * that config held beforehand shows which fields a read sets and which it leaves.
 */
#include "settingsTestSupport.h"

namespace {

// Also gives reads their starting state: preset values such as 3 and true show whether a read
// replaced a field or left it.
configRef preferences(int64_t days, bool autoStart)
{
    auto config = std::make_shared<configObject>();
    config->logDate = days;
    config->autoStart = autoStart;
    return config;
}

} // namespace

TEST_F(settingsTest, preferencesLayoutAndRoundTrip)
{
    settingsIO io = store();
    // The old file holds an extra element. The exact comparison below shows that a write replaces
    // the whole content and does not merge into it.
    writeBytes(prefFile(), "<root><version>24</version><extra>kept?</extra></root>");
    ASSERT_TRUE(io.appOutput(preferences(30, true), {}));
    EXPECT_EQ(readBytes(prefFile()), QByteArray("<?xml version=\"1.0\"?><root><version>24</version><target_os>windows"
                                           "</target_os><log_date>30</log_date><auto_start>1</auto_start></root>"));

    auto back = std::make_shared<configObject>();
    ASSERT_TRUE(io.appInput(back, {}));
    EXPECT_EQ(io.error, 0);
    EXPECT_EQ(back->logDate, 30);
    EXPECT_TRUE(back->autoStart);

    // Reads into the same object again, so -5 and false must replace the 30 and true of the first
    // read. Negative days are not clamped.
    ASSERT_TRUE(io.appOutput(preferences(-5, false), prefFile()));
    ASSERT_TRUE(io.appInput(back, prefFile()));
    EXPECT_EQ(back->logDate, -5);
    EXPECT_FALSE(back->autoStart);
}

TEST_F(settingsTest, preferencesReadings)
{
    // With version missing or 0 the days in the file are ignored and 10 is used, though auto_start
    // is still taken. 7.9 is cut to 7, and of two log_date elements the last one counts. A top
    // element spelled ROOT is no failure, but its 30 days are not used either.
    const struct {
        const char *name;
        QByteArray text;
        int64_t days;
        bool autoStart;
    } cases[] = {
        {"case of names", "<root><VERSION>1</VERSION><Log_Date>7.9</Log_Date><AUTO_start>tRuE</AUTO_start></root>", 7,
         true},
        {"no version", "<root><log_date>30</log_date><auto_start>1</auto_start></root>", 10, true},
        {"version 0", "<root><version>0</version><log_date>30</log_date></root>", 10, false},
        {"negative days", "<root><version>24</version><log_date>-3</log_date></root>", -3, false},
        {"the last of two", "<root><version>2</version><log_date>4</log_date><log_date>6</log_date></root>", 6, false},
        {"any target_os", "<root><version>2</version><target_os>linux</target_os><log_date>4</log_date></root>", 4,
         false},
        {"indented by hand", "<root>\n  <version>24</version>\n  <log_date>8</log_date>\n</root>\n", 8, false},
        {"top element of another name", "<ROOT><version>24</version><log_date>30</log_date></ROOT>", 10, false},
    };
    for (const auto &c : cases) {
        writeBytes(prefFile(), c.text);
        auto config = std::make_shared<configObject>();
        settingsIO io = store();
        EXPECT_TRUE(io.appInput(config, {})) << c.name;
        EXPECT_EQ(config->logDate, c.days) << c.name;
        EXPECT_EQ(config->autoStart, c.autoStart) << c.name;
    }
}

// A value not of its kind is read as any text is, so the values beside it are
// kept, and the element is named for the note that tells of the damaged file. A
// log_date with no number keeps the default days: read as 0 it would empty the log.
TEST_F(settingsTest, preferencesValuesNotOfTheirKindAreReadAndNamed)
{
    // Reads start from 3 days and true, so false proves that auto_start was read and 10 that the
    // default was applied. 30days gives 30 from its leading digits, x1 has none and gives 10. The
    // long value has no log_date beside it, so the 3 stays. Named values are trimmed, and 40
    // characters are cut to 32 plus an ellipsis.
    const struct {
        const char *name;
        QByteArray text;
        int64_t days;
        bool autoStart;
        QStringList named;
    } cases[] = {
        {"auto_start yes", "<root><version>24</version><log_date>30</log_date><auto_start>yes</auto_start></root>", 30,
         false, {"auto_start「yes」"}},
        {"auto_start empty", "<root><version>24</version><log_date>30</log_date><auto_start/></root>", 30, false,
         {"auto_start「」"}},
        {"log_date with a unit", "<root><version>24</version><log_date>30days</log_date><auto_start>1</auto_start></root>",
         30, true, {"log_date「30days」"}},
        {"log_date with no number", "<root><version>24</version><log_date>x1</log_date><auto_start>1</auto_start></root>",
         10, true, {"log_date「x1」"}},
        {"log_date empty", "<root><version>24</version><log_date/><auto_start>1</auto_start></root>", 10, true,
         {"log_date「」"}},
        {"version not a number", "<root><version>v24</version><log_date>30</log_date><auto_start>1</auto_start></root>",
         10, true, {"version「v24」"}},
        {"two at once, on one line each",
         "<root><version>24</version><log_date>\n  thirty\n</log_date><auto_start>on</auto_start></root>", 10, false,
         {"log_date「thirty」", "auto_start「on」"}},
        {"a long value shortened", "<root><version>24</version><auto_start>" + QByteArray(40, 'y') + "</auto_start></root>",
         3, false, {"auto_start「" + QString(32, u'y') + "…」"}},
        {"a fraction is a number", "<root><version>24</version><log_date>7.9</log_date></root>", 7, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(prefFile(), c.text);
        auto config = preferences(3, true);
        settingsIO io = store();
        // Odd values do not fail the read: it returns true with error 0, and only valuesNotOfKind
        // tells of them.
        EXPECT_TRUE(io.appInput(config, {}));
        EXPECT_EQ(io.error, 0);
        EXPECT_EQ(config->logDate, c.days);
        EXPECT_EQ(config->autoStart, c.autoStart);
        EXPECT_EQ(io.valuesNotOfKind, c.named);
    }
    // A read of a sound file forgets what the last read named.
    settingsIO io = store();
    // One settingsIO must do both reads, since the list is its member; a new object for the second
    // read would prove nothing.
    writeBytes(prefFile(), "<root><version>24</version><auto_start>yes</auto_start></root>");
    ASSERT_TRUE(io.appInput(preferences(3, true), {}));
    writeBytes(prefFile(), "<root><version>24</version><auto_start>1</auto_start></root>");
    ASSERT_TRUE(io.appInput(preferences(3, true), {}));
    EXPECT_TRUE(io.valuesNotOfKind.isEmpty());
}

TEST_F(settingsTest, preferencesFailures)
{
    // Every failed read still keeps the log 10 days and leaves the start flag alone.
    const struct {
        const char *name;
        QByteArray text;  // null: no file
        int64_t code;
    } reads[] = {
        {"missing", QByteArray(), settingsIO::errorMissing},
        {"empty", "", settingsIO::errorDocument},
        {"not well-formed", "<root><log_date>3</log_date>", settingsIO::errorDocument},
        {"cut short", "<?xml version=\"1.0\"?><root><version>24</version><target_os>windows</target_os><log_da",
         settingsIO::errorDocument},
    };
    for (const auto &c : reads) {
        // Clears the file of the case before, so that a case without a text finds none wherever it
        // stands in the table.
        QFile::remove(prefFile());
        // QByteArray() is null, but one made from an empty literal is not, so the empty case still
        // writes a file of zero bytes.
        if (!c.text.isNull())
            writeBytes(prefFile(), c.text);
        auto config = preferences(3, true);
        settingsIO io = store();
        EXPECT_FALSE(io.appInput(config, {})) << c.name;
        EXPECT_EQ(io.error, c.code) << c.name;
        EXPECT_EQ(config->logDate, 10) << c.name;
        EXPECT_TRUE(config->autoStart) << c.name;
    }

    settingsIO io = store();
    const QString folderInPlace = QDir(temporary.path()).filePath("pref-folder");
    // A folder in the file's place exists but cannot be opened as a file, which gives errorFile
    // for reading and writing alike, not errorMissing or errorNoPlace.
    QDir().mkpath(folderInPlace);
    auto config = preferences(3, false);
    EXPECT_FALSE(io.appInput(config, folderInPlace));
    EXPECT_EQ(io.error, settingsIO::errorFile);

    EXPECT_FALSE(io.appOutput(nullptr, {}));
    EXPECT_EQ(io.error, settingsIO::errorDocument);
    const QString missing = QDir(temporary.path()).filePath("new-pref.plist");
    EXPECT_FALSE(io.appOutput(config, missing));
    EXPECT_EQ(io.error, settingsIO::errorNoPlace);
    EXPECT_FALSE(QFileInfo::exists(missing)) << "an explicit path is never created";
    EXPECT_FALSE(io.appOutput(config, folderInPlace));
    EXPECT_EQ(io.error, settingsIO::errorFile);

    settingsContext gone = context();
    // With no data folder the default path has no place. The context is changed before settingsIO
    // is built from it.
    gone.dataFolder = [] { return QString(); };
    settingsIO noFolder(gone);
    EXPECT_FALSE(noFolder.appOutput(config, {}));
    EXPECT_EQ(noFolder.error, settingsIO::errorNoPlace);
    EXPECT_FALSE(noFolder.appInput(config, {}));
    EXPECT_EQ(noFolder.error, settingsIO::errorNoPlace);
    EXPECT_EQ(config->logDate, 10);
}
