#include "shared/nodeObject.h"

#include <gtest/gtest.h>

namespace {

struct Read {
    QString text;
    int64_t integer;
    double real;
    bool flag;
};

Read readElement(const char *xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml));
    const nodeObject node(document.document_element());
    return {node.strValue(), node.intValue(), node.doubleValue(), node.bolValue()};
}

} // namespace

TEST(nodeObject, typedReadersFollowTheFileRules)
{
    struct Case {
        const char *xml;
        const char *text;
        int64_t integer;
        double real;
        bool flag;
    } cases[] = {
        {"<v>1</v>", "1", 1, 1.0, true},
        {"<v>TRUE</v>", "TRUE", 0, 0.0, true},
        {"<v>true</v>", "true", 0, 0.0, true},
        {"<v>0</v>", "0", 0, 0.0, false},
        {"<v>FALSE</v>", "FALSE", 0, 0.0, false},
        {"<v>yes</v>", "yes", 0, 0.0, false},
        {"<v> 1</v>", " 1", 0, 0.0, false},
        {"<v>12.7</v>", "12.7", 12, 12.7, false},
        {"<v>-12.7</v>", "-12.7", -12, -12.7, false},
        {"<v>-3</v>", "-3", -3, -3.0, false},
        {"<v>42|</v>", "42|", 42, 42.0, false},
        {"<v>abc</v>", "abc", 0, 0.0, false},
        {"<v>99999999999999999999</v>", "99999999999999999999", INT64_MAX, 1e20, false},
        {"<v></v>", "", 0, 0.0, false},
        {"<v/>", "", 0, 0.0, false},
        {"<v>a<b>x</b>c</v>", "a", 0, 0.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        const Read r = readElement(c.xml);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        EXPECT_EQ(r.integer, c.integer);
        EXPECT_DOUBLE_EQ(r.real, c.real);
        EXPECT_EQ(r.flag, c.flag);
    }
}

TEST(nodeObject, nameAndMissingNode)
{
    pugi::xml_document document;
    document.load_string("<Point_Data>x</Point_Data>");
    const nodeObject node(document.document_element());
    EXPECT_EQ(node.name(), "Point_Data");
    EXPECT_TRUE(node.isNamed("point_data"));
    EXPECT_FALSE(node.isNamed("point_dat"));
    EXPECT_THROW(nodeObject().intValue(), std::logic_error);
    EXPECT_EQ(leadingInteger(u"-0.5"), 0);
    EXPECT_EQ(leadingInteger(u"-9223372036854775808"), INT64_MIN);
}
