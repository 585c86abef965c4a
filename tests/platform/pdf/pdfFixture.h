#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

#include <string>
#include <utility>
#include <vector>

// Writes small PDF files by hand, with a correct cross-reference table, so
// that each test states exactly the page dictionaries it needs.
class pdfText {
public:
    // Reserves the next object number; its body is given with set().
    int reserve()
    {
        bodies_.emplace_back();
        return int(bodies_.size());
    }
    void set(int number, const std::string& body) { bodies_[size_t(number - 1)] = body; }
    int add(const std::string& body)
    {
        const int n = reserve();
        set(n, body);
        return n;
    }
    int addStream(const std::string& dict, const std::string& data)
    {
        return add("<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data
                   + "\nendstream");
    }
    static std::string ref(int number) { return std::to_string(number) + " 0 R"; }

    std::string build(int root) const
    {
        std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < bodies_.size(); ++i) {
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + bodies_[i] + "\nendobj\n";
        }
        const size_t xref = out.size();
        out += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
        for (size_t offset : offsets) {
            char line[24];
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            out += line;
        }
        out += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " + ref(root)
            + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return out;
    }

private:
    std::vector<std::string> bodies_;
};

// One page of a fixture: the keys of its dictionary besides the required
// ones (MediaBox, Rotate, ...), its content stream and its resources.
struct fixturePage {
    fixturePage(std::string k, std::string c, std::string r = "<< >>", std::string second = "")
        : keys(std::move(k)), content(std::move(c)), resources(std::move(r)), secondContent(std::move(second))
    {
    }
    std::string keys;
    std::string content;
    std::string resources;
    std::string secondContent; // when set, /Contents is an array of both streams
};

// A document of the given pages under one page tree node with `treeKeys`.
inline std::string pdfWithPages(const std::vector<fixturePage>& pages, const std::string& treeKeys = "")
{
    pdfText pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    std::string kids;
    for (const fixturePage& page : pages) {
        std::string contents = pdfText::ref(pdf.addStream("", page.content));
        if (!page.secondContent.empty())
            contents = "[" + contents + " " + pdfText::ref(pdf.addStream("", page.secondContent)) + "]";
        kids += pdfText::ref(pdf.add("<< /Type /Page /Parent " + pdfText::ref(tree) + " " + page.keys
                                     + " /Resources " + page.resources + " /Contents " + contents + " >>"))
            + " ";
    }
    pdf.set(catalog, "<< /Type /Catalog /Pages " + pdfText::ref(tree) + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " " + treeKeys
                 + " >>");
    return pdf.build(catalog);
}

inline bool writeFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// Saves a copy of `source` encrypted with AES-128 under the two passwords,
// with MuPDF's own writer.
bool writeEncryptedCopy(const QString& source, const QString& target, const char* userPassword,
                        const char* ownerPassword);

// The stored bytes, still packed, of the first form that the first page of
// the file names among its resources; empty when there is none.
std::string storedFormOfFirstPage(const QString& file);
