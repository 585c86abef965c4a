/*
 * Checks the text forms of settings values: flags, dates, numbers and element names. The
 * settingsDetail helpers are called directly, with no file involved. A date that cannot be
 * converted gives an invalid value, and numbers must give the same text in any locale.
 */
#include "settingsTestSupport.h"

#include "settings/detail/settingsDetail.h"

#include <charconv>
#include <clocale>

using namespace settingsDetail;

TEST(settingsValues, convertValueTypes)
{
    EXPECT_EQ(convertValue(true, flagToText).toString(), "1");
    EXPECT_EQ(convertValue(false, flagToText).toString(), "0");

    // Of these texts only the exact 1 is true. The preferences reader is wider and takes tRuE as
    // well.
    const struct {
        const char *text;
        bool flag;
    } flags[] = {{"1", true}, {"0", false}, {"TRUE", false}, {"true", false}, {" 1", false}, {"", false}};
    for (const auto &c : flags)
        EXPECT_EQ(convertValue(QString(c.text), textToFlag).toBool(), c.flag) << '"' << c.text << '"';

    const QDateTime march(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(convertValue(march, dateToText).toString(), "2024/03/05 07:08:09");
    EXPECT_EQ(convertValue(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 0)), dateToText).toString(),
              "2023/12/31 23:59:00");
    EXPECT_FALSE(convertValue(QString("no date"), dateToText).isValid());
    EXPECT_EQ(convertValue(QString("2024/03/05 07:08:09"), textToDate).toDateTime(), march);
    EXPECT_FALSE(convertValue(QString("5 March"), textToDate).isValid());
    for (const int64_t other : {0, 5, -1})
        EXPECT_FALSE(convertValue(true, other).isValid()) << other;
}

TEST(settingsValues, numberTextsIgnoreTheLocale)
{
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // a decimal comma, where the system has one
    EXPECT_EQ(integerText(0), "0");
    EXPECT_EQ(integerText(-1), "-1");
    EXPECT_EQ(integerText(1234567), "1234567");
    // The lowest value has no positive counterpart in 64 bits, so writing a minus sign and then
    // the negated number would overflow.
    EXPECT_EQ(integerText(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(realText(1.5), "1.5");
    EXPECT_EQ(realText(-0.25), "-0.25");
    EXPECT_EQ(realText(3), "3");
    // Each text must lead back to the very same double, and 1e-7 must be written out in digits.
    // from_chars ignores the locale, so the comma set above cannot sway the check.
    for (const double value : {0.1, 1.0 / 3, -123456.789, 1e-7, 2.5e12}) {
        const QString text = realText(value);
        EXPECT_FALSE(text.contains('e') || text.contains(',')) << text.toStdString();
        const std::string ascii = text.toStdString();
        double back = 0;
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), back);
        EXPECT_EQ(back, value) << ascii;
    }
    // The locale belongs to the whole process and would otherwise reach the tests that follow.
    std::setlocale(LC_ALL, "C");
}

TEST(settingsValues, elementNames)
{
    EXPECT_STREQ(settingsIO::NODE_POINT_COLOR, "color_diff");
    EXPECT_STREQ(settingsIO::NODE_JPEG_QUARITY, "jpeg_quality");
    EXPECT_STREQ(settingsIO::NODE_BASE_IMAGE, "base_image");
    EXPECT_STREQ(settingsIO::targetSystem, "windows");
    EXPECT_TRUE(sameName("JOB_Name", "job_name"));
    EXPECT_FALSE(sameName("jobname", "job_name"));
    EXPECT_FALSE(sameName("job_name_", "job_name"));
}
