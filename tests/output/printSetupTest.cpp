/*
 * Checks the text a printer setup is remembered in, and the state of a print operation before it
 * has a job. Texts go through parsePrintSetup directly, and a filled setup makes the round trip
 * through printSetupText. The later tests hand a setting to resultPrintOperation and read back the
 * display fields it derives from the remembered text. No printer is needed, since nothing here
 * opens a job.
 */
#include "outputFixture.h"

#include "output/printSetupText.h"
#include "output/resultPrintOperation.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(printSetupText, readsOnlyItsOwnVersionedText)
{
    struct testCase {
        const char *what;
        const char *text;
        bool readable;
    };
    // Apart from the first two, each text departs from a readable one in a single way, so a
    // failure names the rule that was dropped. An unknown member makes the whole text unreadable
    // instead of being passed over.
    const std::vector<testCase> cases = {
        {"printer alone", R"({"version":1,"printer":"office"})", true},
        {"every member", R"({"version":1,"printer":"office","paper":"A3","orientation":"landscape","copies":3,"duplex":"short"})", true},
        {"empty text", "", false},
        {"a setup string of another system", "\x01\x02PRINTER_INFO\x00\x10", false},
        {"not an object", R"(["office"])", false},
        {"another version", R"({"version":2,"printer":"office"})", false},
        {"no version", R"({"printer":"office"})", false},
        {"no printer", R"({"version":1})", false},
        {"empty printer", R"({"version":1,"printer":""})", false},
        {"a member of its own", R"({"version":1,"printer":"office","command":"lp"})", false},
        {"no copies", R"({"version":1,"printer":"office","copies":0})", false},
        {"part of a copy", R"({"version":1,"printer":"office","copies":1.5})", false},
        {"copies as text", R"({"version":1,"printer":"office","copies":"2"})", false},
        {"unknown orientation", R"({"version":1,"printer":"office","orientation":"upside"})", false},
        {"unknown duplex", R"({"version":1,"printer":"office","duplex":"both"})", false},
        {"empty paper", R"({"version":1,"printer":"office","paper":""})", false},
        {"text after the object", R"({"version":1,"printer":"office"} x)", false},
    };
    // QByteArray built from a plain char pointer ends at the first NUL, so the text of another
    // system arrives as its first 14 bytes.
    for (const testCase &c : cases)
        EXPECT_EQ(parsePrintSetup(QByteArray(c.text)).has_value(), c.readable) << c.what;
}

TEST(printSetupText, aWrittenSetupReadsBackTheSame)
{
    printSetup setup;
    // The Japanese name shows that characters outside ASCII survive the way to bytes and back.
    setup.printer = QStringLiteral("事務所_A3");
    setup.paper = QStringLiteral("A3");
    setup.orientation = QPageLayout::Landscape;
    setup.copies = 4;
    setup.duplex = QPrinter::DuplexLongSide;
    const std::optional<printSetup> read = parsePrintSetup(printSetupText(setup));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->printer, setup.printer);
    EXPECT_EQ(read->paper, setup.paper);
    EXPECT_EQ(read->orientation, setup.orientation);
    EXPECT_EQ(read->copies, 4);
    EXPECT_EQ(read->duplex, QPrinter::DuplexLongSide);
}

TEST(printSetupText, displayTextsOfARememberedSetup)
{
    struct testCase {
        const char *text;
        const char *printer, *paper, *rotate, *scale;
    };
    // A readable text without an orientation shows the upright label, while one that cannot be
    // read leaves all four display texts empty.
    const std::vector<testCase> cases = {
        {R"({"version":1,"printer":"office","paper":"A4","orientation":"portrait"})", "office", "A4", "縦向き", "100%"},
        {R"({"version":1,"printer":"office","paper":"A3","orientation":"landscape"})", "office", "A3", "横向き", "100%"},
        {R"({"version":1,"printer":"office"})", "office", "", "縦向き", "100%"},
        {"", "", "", "", ""},
        {"legacy", "", "", "", ""},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.text);
        resultPrintOperation operation;
        auto setting = std::make_shared<saveObject>();
        setting->printString = QByteArray(c.text);
        operation.setSaveObject(setting);
        // This compares pointers: the operation must share the caller's object, not hold an equal
        // copy.
        EXPECT_EQ(operation.saveObject(), setting) << "the setting itself is kept";
        EXPECT_EQ(operation.printerName, QString::fromUtf8(c.printer));
        EXPECT_EQ(operation.paperName, QString::fromUtf8(c.paper));
        EXPECT_EQ(operation.printerRotate, QString::fromUtf8(c.rotate));
        EXPECT_EQ(operation.printerScale, QString::fromUtf8(c.scale));
    }
}

TEST(printSetupText, aNewOperationPrintsAtOwnSizeWithoutTurningAndHasNoJob)
{
    resultPrintOperation operation;
    // The checks below dereference the setting, so a new operation must already own one.
    ASSERT_TRUE(operation.saveObject());
    EXPECT_EQ(operation.saveObject()->printFit, 0);
    EXPECT_FALSE(operation.saveObject()->printRotate);
    EXPECT_EQ(operation.copies(), 0);
    EXPECT_EQ(operation.firstPage(), 0);
    EXPECT_EQ(operation.lastPage(), 0);
    EXPECT_TRUE(operation.commitPrinter());
    storedPages finished;
    // The page has a difference and a picture in both versions, so the refusal below comes from
    // the missing job and not from an empty result.
    finished.storePage(pagePicture(10, 10, 0, 0), pagePicture(10, 10, 0, 1), 1);
    EXPECT_FALSE(operation.output(finished, false)) << "no job is open to print on";
}
