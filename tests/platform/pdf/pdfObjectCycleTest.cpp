// Files whose objects refer to themselves: every walk of their objects must
// end, with a code or a sound page, never by exhausting the stack.

#include "platform/pdf/pdfDocument.h"
#include "platform/pdf/pdfFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <string>

namespace {

// Gives the text of a stream object without adding it, for a stream that must know its own number
// first: reserve the number, build the body with it, then set it.
std::string streamBody(const std::string& dict, const std::string& data)
{
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A one-page document of 100 x 100 points whose page dictionary, its parent
// and the objects they name are built by `fill`: it gets the file, the page
// tree's number and the page's number, and returns the page's /Contents.
// The tree's kids are the page unless `kids` names others.
std::string pageDocument(const std::string& pageKeys, const std::string& treeKeys,
                         const std::function<std::string(pdfText&, int tree, int page)>& fill,
                         const std::string& kids = "")
{
    pdfText pdf;
    // The order of these calls fixes the numbers: the catalog is 1, the tree 2, the page 3, and
    // the first object made by `fill` 4. Cases below write "2 0 R", "3 0 R" and "4 0 R" by hand
    // and break if the order changes.
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int page = pdf.reserve();
    // `fill` runs while the tree and the page are only reserved, so it can refer to them, but
    // their bodies are set afterwards.
    const std::string contents = fill(pdf, tree, page);
    pdf.set(catalog, "<< /Type /Catalog /Pages " + pdfText::ref(tree) + " >>");
    // /Count stays 1 even when `kids` lists more than one entry.
    pdf.set(tree, "<< /Type /Pages /Kids [" + (kids.empty() ? pdfText::ref(page) : kids) + "] /Count 1 " + treeKeys + " >>");
    pdf.set(page, "<< /Type /Page /Parent " + pdfText::ref(tree) + " /MediaBox [0 0 100 100] " + pageKeys
                      + " /Contents " + contents + " >>");
    return pdf.build(catalog);
}

const std::string ink = "0 0 0 1 k 10 10 20 20 re f";

// Each call of fileOf overwrites the same in.pdf, so the loops below use a fresh document for each
// case instead of keeping one open across cases.
class pdfObjectCycleTest : public ::testing::Test {
protected:
    QString fileOf(const std::string& bytes)
    {
        const QString path = dir.filePath("in.pdf");
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

// The damage lies in /Contents alone, so the file opens and the page renders; only laying the page
// on a new sheet must fail, with the code for damage and without leaving a file.
TEST_F(pdfObjectCycleTest, contentsThatHoldThemselvesAreADamagedPageWhenItIsLaidAgain)
{
    struct cycleCase {
        const char* name;
        std::function<std::string(pdfText&)> contents; // returns the page's /Contents
    };
    const cycleCase cases[] = {
        {"an array holding itself",
         [](pdfText& pdf) {
             const int stream = pdf.addStream("", ink);
             const int array = pdf.reserve();
             // The stream is object 4 and the array object 5, so the array reads "[4 0 R 5 0 R]":
             // a good stream first, then itself.
             pdf.set(array, "[" + pdfText::ref(stream) + " " + pdfText::ref(array) + "]");
             return pdfText::ref(array);
         }},
        {"two arrays holding each other",
         [](pdfText& pdf) {
             const int stream = pdf.addStream("", ink);
             const int first = pdf.reserve();
             const int second = pdf.reserve();
             // Object 5 holds the stream and object 6, and object 6 holds object 5. A check that
             // only compares an array with its own direct entries would miss this.
             pdf.set(first, "[" + pdfText::ref(stream) + " " + pdfText::ref(second) + "]");
             pdf.set(second, "[" + pdfText::ref(first) + "]");
             return pdfText::ref(first);
         }},
        {"arrays nested a thousand deep",
         [](pdfText& pdf) {
             std::string inner = pdfText::ref(pdf.addStream("", ink));
             // Each pass wraps the last reference in a new array object. Nothing repeats here, so
             // it is the depth and not a cycle that must be refused.
             for (int i = 0; i < 1000; ++i)
                 inner = pdfText::ref(pdf.add("[" + inner + "]"));
             return inner;
         }},
    };
    for (const cycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fileOf(pageDocument("/Resources << >>", "", [&](pdfText& pdf, int, int) {
            return c.contents(pdf);
        }));
        pdfDocument doc;
        ASSERT_TRUE(doc.open(path));
        EXPECT_FALSE(doc.writeAdjustedPage(0, 200, 200, 50, 50, dir.filePath("adjusted.pdf")));
        EXPECT_EQ(doc.error, pdfDocument::damaged);
        // Nothing else writes adjusted.pdf until the loop is over, so its absence shows that the
        // failed call left no file.
        EXPECT_FALSE(QFile::exists(dir.filePath("adjusted.pdf")));
        // The page as it is still renders: the parts that are streams are drawn.
        pdfRaster raster;
        EXPECT_TRUE(doc.renderPage(0, 72, raster)) << doc.errorText.toStdString();
    }
    // Nesting as deep as writers ever go is followed.
    const QString nested = fileOf(pageDocument("/Resources << >>", "", [](pdfText& pdf, int, int) {
        std::string inner = pdfText::ref(pdf.addStream("", ink));
        // Three arrays around one stream must still work, so a limit on depth has to lie between 3
        // and 1000.
        for (int i = 0; i < 3; ++i)
            inner = pdfText::ref(pdf.add("[" + inner + "]"));
        return inner;
    }));
    pdfDocument doc;
    ASSERT_TRUE(doc.open(nested));
    EXPECT_TRUE(doc.writeAdjustedPage(0, 200, 200, 50, 50, dir.filePath("adjusted.pdf")));
}

// Either outcome is accepted at each step, success or failure with a code. What is tested is that
// each call returns at all.
TEST_F(pdfObjectCycleTest, resourcesFormsAndPageTreesInACycleEndWithACodeOrASoundPage)
{
    struct cycleCase {
        const char* name;
        std::string pageKeys;
        std::string treeKeys;
        std::function<std::string(pdfText&, int tree, int page)> fill;
        std::string kids;
    };
    // In the first case the page has no /Resources, so a search for them climbs to the tree,
    // object 2, whose parent is itself. In the last, the tree lists itself as a kid before the
    // real page, object 3.
    const cycleCase cases[] = {
        {"resources inherited through a parent that is its own parent", "", "/Parent 2 0 R",
         [](pdfText& pdf, int, int) { return pdfText::ref(pdf.addStream("", ink)); }, ""},
        {"a form that draws itself", "/Resources << /XObject << /Fm0 4 0 R >> >>", "",
         [](pdfText& pdf, int, int) {
             // Reserved before anything else, the form gets number 4, which the page's /Resources
             // name. Its content calls itself before it paints, so the recursion starts ahead of
             // any ink.
             const int form = pdf.reserve();
             pdf.set(form, streamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject "
                                      "<< /Fm0 " + pdfText::ref(form) + " >> >>",
                                      "/Fm0 Do " + ink));
             return pdfText::ref(pdf.addStream("", "/Fm0 Do " + ink));
         },
         ""},
        {"resources whose dictionaries hold each other", "/Resources 4 0 R", "",
         [](pdfText& pdf, int, int) {
             const int resources = pdf.reserve();
             const int other = pdf.reserve();
             // Objects 4 and 5 point at each other through plain dictionaries that the content
             // never uses, so the loop is met by following the resources, not by drawing.
             pdf.set(resources, "<< /Properties " + pdfText::ref(other) + " >>");
             pdf.set(other, "<< /Back " + pdfText::ref(resources) + " >>");
             return pdfText::ref(pdf.addStream("", ink));
         },
         ""},
        {"a page tree whose kids hold the tree", "/Resources << >>", "",
         [](pdfText& pdf, int, int) { return pdfText::ref(pdf.addStream("", ink)); }, "2 0 R 3 0 R"},
    };
    for (const cycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        pdfDocument doc;
        // A refusal to open is a valid end for a case, but here the code must be exactly the one
        // for damage.
        if (!doc.open(fileOf(pageDocument(c.pageKeys, c.treeKeys, c.fill, c.kids)))) {
            EXPECT_EQ(doc.error, pdfDocument::damaged);
            continue;
        }
        pdfRaster raster;
        // A failed rendering does not end the case: the page is still written below, as that is a
        // separate walk over the objects.
        if (!doc.renderPage(0, 72, raster)) {
            EXPECT_NE(doc.error, pdfDocument::none);
        }
        const QString path = dir.filePath("adjusted.pdf");
        if (!doc.writeAdjustedPage(0, 200, 200, 50, 50, path)) {
            EXPECT_NE(doc.error, pdfDocument::none);
            // An adjusted.pdf from an earlier case may still be there, so the file is opened only
            // after a successful write.
            continue;
        }
        pdfDocument adjusted;
        // A page that was reported as written must open again, though drawing it may still fail
        // with a code.
        ASSERT_TRUE(adjusted.open(path));
        if (!adjusted.renderPage(0, 72, raster)) {
            EXPECT_NE(adjusted.error, pdfDocument::none);
        }
    }
}

} // namespace
