#include "shared/dateText.h"
#include "shared/textParsers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DateTextTest, FormatsZeroPadded)
{
    struct Case { QDate date; QTime time; const char *text; };
    const Case cases[] = {
        {QDate(2024, 3, 9), QTime(7, 5, 0), "2024/03/09 07:05:00"},
        {QDate(1999, 12, 31), QTime(23, 59, 59), "1999/12/31 23:59:59"},
        {QDate(5, 1, 1), QTime(0, 0, 0), "0005/01/01 00:00:00"},
        {QDate(12345, 6, 7), QTime(8, 9, 10), "12345/06/07 08:09:10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dateString(QDateTime(c.date, c.time)), c.text);
}

TEST(DateTextTest, ParsesItsOwnTextAndVariants)
{
    const QDateTime expected(QDate(2024, 3, 9), QTime(7, 5, 0));
    for (const char *text : {"2024/03/09 07:05:00", "2024/3/9 7:5:0", "2024 03:09/07 05/00", "2024/03/09/07/05/00",
                             "2024/03/09 07:05:00.9", "2024/03/09 07:05:0x"}) {
        const auto parsed = parseDateString(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, expected) << text;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const auto back = parseDateString(dateString(now));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->toSecsSinceEpoch(), now.toSecsSinceEpoch());
}

TEST(DateTextTest, RejectsMalformedText)
{
    for (const char *text : {"", "2024/03/09", "2024/03/09 07:05", "2024/03/09  07:05:00", " 2024/03/09 07:05:00",
                             "2024/03/09 07:05:00 ", "2024-03-09 07:05:00", "2024/03/09 07:05:00:01",
                             // Fields that name no real date or time.
                             "2024/13/01 00:00:00", "2024/02/30 00:00:00", "2024/01/01 25:00:00",
                             "2024/01/01 00:61:00"}) {
        EXPECT_FALSE(parseDateString(text).has_value()) << '"' << text << '"';
    }
}

TEST(DateTextTest, ModificationDateOfAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("新版 a.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QDateTime stamp(QDate(2023, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(modificationDateString(file.fileName()), "2023/01/02 03:04:05");
    EXPECT_TRUE(modificationDateString(dir.filePath("missing")).isEmpty());
}

TEST(TextParsersTest, SplitCharacters)
{
    struct Case { const char *text, *separator; QStringList pieces; };
    const Case cases[] = {
        {"a,b", ",", {"a", "b"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {"a,,", ",", {"a", ""}},
        {",", ",", {""}},
        {"", ",", {}},
        {"a,b", "", {"a,b"}},
        {"a,b", ",,", {"a,b"}},
        {"日付、ジョブ、", "、", {"日付", "ジョブ"}},
        {"x😀y😀", "😀", {"x", "y"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitCharacters(QString::fromUtf8(c.text), QString::fromUtf8(c.separator)), c.pieces)
            << c.text << " / " << c.separator;
}

TEST(TextParsersTest, NumberLists)
{
    using list = std::vector<int64_t>;
    struct Case { const char *text; list numbers; };
    const Case cases[] = {
        {"1,3-5", {1, 3, 4, 5}},
        {"5,3,3,1", {1, 3, 5}},
        {"3-5,4", {3, 4, 5}},
        {"2ー4、7", {2, 3, 4, 7}},
        {"007", {7}},
        // Invalid lists.
        {"", {}}, {"1 2", {}}, {"1a", {}}, {"1，2", {}}, {"1,,2", {}}, {"1,", {}}, {",1", {}},
        {"0", {}}, {"0-3", {}}, {"5-3", {}}, {"3-3", {}}, {"1-2-3", {}}, {"1--3", {}},
        {"-3", {}}, {"3-", {}}, {"-", {}}, {"1\n2", {}}, {"１", {}},
        // Beyond the bound: no list, and no expansion of a huge range.
        {"1001", {}}, {"1-1001", {}}, {"1-9999999999", {}}, {"99999999999999999999999", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseNumberList(QString::fromUtf8(c.text)), c.numbers) << '"' << c.text << '"';
    // The bound itself is still allowed.
    const list upToLimit = parseNumberList("1-1000");
    ASSERT_EQ(upToLimit.size(), 1000u);
    EXPECT_EQ(upToLimit.back(), 1000);
}

} // namespace
