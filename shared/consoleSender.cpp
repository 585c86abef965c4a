/*
 * Exchanges a band's parameters and results through an XML file, and follows a worker process by
 * the lines it prints. The begin pair of methods carries geometry, paths and comparison settings;
 * the commit pair carries two pictures with their digests. Both pairs use sendfile, which must be
 * set first, and each export replaces what the file held. Output from the process is gathered in
 * consoleBuffer and cut into lines that set percent, sendComplete and sendError. Call reset before
 * the object follows another worker.
 */
#include "shared/consoleSender.h"

#include "platform/codec/digest.h"
#include "platform/codec/gzipCodec.h"
#include "shared/booleanDigit.h"
#include "shared/nodeObject.h"
#include "shared/waitSeconds.h"
#include "shared/xmlBytes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <string>

namespace {

std::string integerText(int64_t v)
{
    return std::to_string(v);
}

// Shortest text that reads back to the same real, "." as the point, whole numbers without one.
std::string realText(double v)
{
    // Whole numbers as integers, also those the shortest form would write with an exponent.
    if (std::trunc(v) == v && std::fabs(v) < 9.0e18)
        return std::to_string(int64_t(v));
    // Reached by fractions, very large values and those that are not finite. The shortest form of
    // a double takes at most 24 characters, as in -2.2250738585072014e-308, so the conversion
    // cannot run out of room.
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// The text goes in as it is, because pugixml itself escapes characters such as & and < when a
// document is saved.
void appendValue(pugi::xml_node root, const char *name, const std::string &text)
{
    root.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
}

// Whole pixel numbers from the file: a fraction is dropped toward zero.
double wholeValue(const nodeObject &node)
{
    return double(node.intValue());
}

bool startsWithNoCase(const QByteArray &text, const char *lowerPrefix)
{
    // Only the text is put into lower case, so a prefix with a capital letter in it would never
    // match.
    const qsizetype n = qsizetype(std::strlen(lowerPrefix));
    return text.size() >= n && text.left(n).toLower() == lowerPrefix;
}

} // namespace

consoleSender::consoleSender(QObject *parent)
    : QProcess(parent)
    , waitRoutine(waitSeconds)
{
    constructor();
    connect(this, &QProcess::readyReadStandardOutput, this, &consoleSender::Event_DataAvailable);
    // Output still unread when the process ends is taken first, and only then is a last line
    // without a line break handled. The other order could split that line in two.
    connect(this, &QProcess::finished, this, [this] {
        Event_DataAvailable();
        finishConsoleText();
    });
}

// Gives each geometry member an object of its own, since importBeginParameter writes through these
// pointers without testing them.
void consoleSender::constructor()
{
    pageSize = std::make_shared<rectObject>();
    workingArea = std::make_shared<rectObject>();
    trimmingSize = std::make_shared<rectObject>();
    beforeOffset = std::make_shared<pointObject>(0, 0);
    afterOffset = std::make_shared<pointObject>(0, 0);
}

void consoleSender::waitBetweenAttempts() const
{
    // An empty waitRoutine turns the pause off, and the attempts then follow one another at once.
    if (waitRoutine)
        waitRoutine(attemptWaitSeconds);
}

namespace {

// The text under a name of its own beside the file, then renamed over it: a
// reader never sees a half-written file. The file lives only as long as the
// band's work, so it is not forced to the disk: waiting for the disk took up
// to eight milliseconds a file, one after the other as the bands start.
bool replaceFile(const QString &path, const QByteArray &text)
{
    // The temporary file lies in the same folder as its target, because a rename replaces a file
    // in one step only within one file system.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    // On a short write or a failed flush, the destructor of file removes the temporary file, so
    // nothing is left behind beside path.
    if (!file.open() || file.write(text) != text.size() || !file.flush())
        return false;
    file.close();
    // On POSIX systems std::rename replaces an existing target, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    // Turned off only after the rename has succeeded; any earlier, a failed rename would leave the
    // temporary file behind.
    file.setAutoRemove(false);
    return true;
}

} // namespace

bool consoleSender::writeFileText(const QByteArray &text) const
{
    // Each attempt starts over with a new temporary file, so a failed one leaves the earlier
    // content of sendfile in place.
    for (int attempt = 1; attempt <= fileAttempts; ++attempt) {
        if (!sendfile.isEmpty() && replaceFile(sendfile, text))
            return true;
        waitBetweenAttempts();
    }
    return false;
}

bool consoleSender::readFileText(QByteArray &text) const
{
    // A missing file is answered at once; the attempts below are for one that exists but cannot be
    // read at the moment.
    if (sendfile.isEmpty() || !QFileInfo::exists(sendfile))
        return false;
    for (int attempt = 1; attempt <= fileAttempts; ++attempt) {
        QFile file(sendfile);
        // Only a regular file is opened: a FIFO or a device in its place would block the reading for ever.
        if (QFileInfo(sendfile).isFile() && file.open(QIODevice::ReadOnly)) {
            text = file.readAll();
            // readAll has no failure result of its own, so error() has to tell a whole read from a
            // broken one. After a broken read text may hold a part of the file, and it counts only
            // when true is returned.
            const bool ok = file.error() == QFileDevice::NoError;
            file.close();
            if (ok)
                return true;
        }
        waitBetweenAttempts();
    }
    return false;
}

bool consoleSender::exportBeginParameter()
{
    QByteArray text;
    try {
        // Tested before anything is built, as all five are dereferenced below.
        if (!pageSize || !workingArea || !trimmingSize || !beforeOffset || !afterOffset)
            return false;
        pugi::xml_document document;
        // These element names must match the ones importBeginParameter compares with. It passes
        // over a name it does not know, and the member concerned then silently keeps its earlier
        // value.
        pugi::xml_node root = document.append_child("root");
        appendValue(root, "colorspace", integerText(colorSpace));
        appendValue(root, "pixelbyte", integerText(pixelByte));
        appendValue(root, "trimmingsize_x", realText(trimmingSize->x));
        appendValue(root, "trimmingsize_y", realText(trimmingSize->y));
        appendValue(root, "trimmingsize_width", realText(trimmingSize->width));
        appendValue(root, "trimmingsize_height", realText(trimmingSize->height));
        appendValue(root, "pagesize_width", realText(pageSize->width));
        appendValue(root, "pagesize_height", realText(pageSize->height));
        appendValue(root, "response_depth", integerText(responseDepth));
        appendValue(root, "response_size", integerText(responseSize));
        appendValue(root, "working_area_width", realText(workingArea->width));
        appendValue(root, "working_area_height", realText(workingArea->height));
        appendValue(root, "before_path", beforePath.toStdString());
        appendValue(root, "before_offset_x", realText(beforeOffset->x));
        appendValue(root, "before_offset_y", realText(beforeOffset->y));
        appendValue(root, "after_path", afterPath.toStdString());
        appendValue(root, "after_offset_x", realText(afterOffset->x));
        appendValue(root, "after_offset_y", realText(afterOffset->y));
        appendValue(root, "pointcolor_enabled", booleanDigit(pointColorEnabled).toStdString());
        appendValue(root, "point_color", integerText(pointColor));
        appendValue(root, "border_size", integerText(borderSize));
        text = serialiseXml(document);
    } catch (...) {
        return false;
    }
    // Stopping here keeps an empty text from replacing the content of sendfile.
    if (text.isEmpty())
        return false;
    return writeFileText(text);
}

// Reads the parameters straight into the members. A member whose element is missing keeps its
// value, and what was already read stays set when the result is false, so the members count only
// after true.
bool consoleSender::importBeginParameter()
{
    QByteArray text;
    if (!readFileText(text))
        return false;
    try {
        pugi::xml_document document;
        // The encoding is stated, so pugixml does not try to detect it from the bytes.
        if (!document.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8))
            return false;
        // A document element of another name holds nothing to read.
        pugi::xml_node root = document.document_element();
        // An empty document gives a null node, whose name is an empty string, so the comparison is
        // valid there too. A null node has no children: the loop is passed over and the page size
        // decides the result.
        if (std::strcmp(root.name(), "root") != 0)
            root = pugi::xml_node();
        for (pugi::xml_node child : root.children()) {
            // Text standing between the elements also appears as a child, but has no name to
            // compare.
            if (child.type() != pugi::node_element)
                continue;
            const nodeObject node(child);
            if (node.isNamed("colorspace"))
                colorSpace = node.intValue();
            else if (node.isNamed("pixelbyte"))
                pixelByte = node.intValue();
            else if (node.isNamed("trimmingsize_x"))
                trimmingSize->x = wholeValue(node);
            else if (node.isNamed("trimmingsize_y"))
                trimmingSize->y = wholeValue(node);
            else if (node.isNamed("trimmingsize_width"))
                trimmingSize->width = wholeValue(node);
            else if (node.isNamed("trimmingsize_height"))
                trimmingSize->height = wholeValue(node);
            else if (node.isNamed("pagesize_width"))
                pageSize->width = wholeValue(node);
            else if (node.isNamed("pagesize_height"))
                pageSize->height = wholeValue(node);
            else if (node.isNamed("response_depth"))
                responseDepth = node.intValue();
            else if (node.isNamed("response_size"))
                responseSize = node.intValue();
            else if (node.isNamed("working_area_width"))
                workingArea->width = wholeValue(node);
            else if (node.isNamed("working_area_height"))
                workingArea->height = wholeValue(node);
            else if (node.isNamed("before_path"))
                beforePath = node.strValue();
            else if (node.isNamed("before_offset_x"))
                beforeOffset->x = wholeValue(node);
            else if (node.isNamed("before_offset_y"))
                beforeOffset->y = wholeValue(node);
            else if (node.isNamed("after_path"))
                afterPath = node.strValue();
            else if (node.isNamed("after_offset_x"))
                afterOffset->x = wholeValue(node);
            else if (node.isNamed("after_offset_y"))
                afterOffset->y = wholeValue(node);
            else if (node.isNamed("pointcolor_enabled"))
                pointColorEnabled = node.bolValue();
            else if (node.isNamed("point_color"))
                pointColor = node.intValue();
            else if (node.isNamed("border_size"))
                borderSize = node.intValue();
        }
    } catch (...) {
        return false;
    }
    // The page size is the one value the import insists on: 100 by 0 is refused, while a document
    // without offsets passes.
    return pageSize->width != 0 && pageSize->height != 0;
}

bool consoleSender::exportCommitParameter()
{
    QByteArray text;
    try {
        // The digests cover exactly the PNG bytes that travel in the data elements.
        QByteArray borderDigest, pointDigest, borderZipped, pointZipped;
        // Both digests are taken before the packing, and importCommitParameter unpacks before it
        // compares, so the check covers the packing as well as the transfer.
        if (!sha256Digest(borderData, borderDigest) || !sha256Digest(pointData, pointDigest))
            return false;
        if (!gzipCompress(borderData, borderZipped) || !gzipCompress(pointData, pointZipped))
            return false;
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("root");
        appendValue(root, "commit", booleanDigit(true).toStdString());
        // A SHA-256 digest of 32 bytes becomes 44 base64 characters.
        appendValue(root, "border_hash", borderDigest.toBase64().toStdString());
        appendValue(root, "point_hash", pointDigest.toBase64().toStdString());
        appendValue(root, "border_data", base64Lines(borderZipped).toStdString());
        appendValue(root, "point_data", base64Lines(pointZipped).toStdString());
        text = serialiseXml(document);
    } catch (...) {
        return false;
    }
    if (text.isEmpty())
        return false;
    return writeFileText(text);
}

// Reads the two pictures back and checks each against its digest. On false, borderData and
// pointData may still hold bytes that failed the check, so they may be used only after true.
bool consoleSender::importCommitParameter()
{
    // Nothing of an earlier read may count toward this one.
    borderHash.clear();
    pointHash.clear();
    borderData.clear();
    pointData.clear();

    QByteArray text;
    if (!readFileText(text))
        return false;
    try {
        pugi::xml_document document;
        if (!document.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8))
            return false;
        // A document without a root element leaves all four fields empty and fails at the test for
        // empty data below.
        for (pugi::xml_node root : document.children("root")) {
            for (pugi::xml_node child : root.children()) {
                if (child.type() != pugi::node_element)
                    continue;
                const nodeObject node(child);
                if (node.isNamed("border_hash")) {
                    borderHash = QByteArray::fromBase64(node.strValue().toLatin1());
                } else if (node.isNamed("point_hash")) {
                    pointHash = QByteArray::fromBase64(node.strValue().toLatin1());
                } else if (node.isNamed("border_data") || node.isNamed("point_data")) {
                    // A reference to the member itself, which holds the packed bytes first and the
                    // unpacked picture afterwards.
                    QByteArray &field = node.isNamed("border_data") ? borderData : pointData;
                    // fromBase64 skips characters outside its alphabet by default, so line breaks
                    // within the text do no harm.
                    field = QByteArray::fromBase64(node.strValue().toLatin1());
                    // A separate buffer, because field is still the source while it is being
                    // unpacked.
                    QByteArray content;
                    if (!gzipDecompress(field, content, maxPictureBytes))
                        return false;
                    field = content;
                }
            }
        }
        // Empty bytes have a valid digest too, so an empty picture sent with its matching hash
        // would pass the comparison below.
        if (borderData.isEmpty() || pointData.isEmpty())
            return false;
        QByteArray digest;
        // Compared only after all elements are read, so a hash may stand before or after its data.
        // A missing hash element leaves the hash empty, and that equals no digest.
        if (!sha256Digest(borderData, digest) || digest != borderHash)
            return false;
        return sha256Digest(pointData, digest) && digest == pointHash;
    } catch (...) {
        return false;
    }
}

bool consoleSender::reset()
{
    // percent is not set back: it keeps its last value until the next percent line arrives.
    sendComplete = false;
    sendError = false;
    // A piece of a line left by an earlier worker never joins the next one's first line.
    consoleBuffer.clear();
    return true;
}

void consoleSender::Event_DataAvailable()
{
    // Calling this with nothing new to read is harmless: an empty text completes no line and
    // leaves the buffer as it was.
    receiveConsoleText(readAllStandardOutput());
}

void consoleSender::receiveConsoleText(const QByteArray &text)
{
    // A read may end in the middle of a line. When "per" arrives and then "cent|40\ncomp", the
    // first call handles nothing; the second handles "percent|40" and keeps "comp" for later.
    consoleBuffer.append(text);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = consoleBuffer.indexOf('\n', start);
        if (end < 0)
            break;
        handleConsoleLine(consoleBuffer.mid(start, end - start));
        start = end + 1;
    }
    // Handled lines are removed together after the loop, which saves moving the rest of the buffer
    // once for each line. When no line was complete, start is 0 and nothing is removed.
    consoleBuffer.remove(0, start);
}

void consoleSender::finishConsoleText()
{
    // The buffer is empty when the output ended with a line break, and there is no last line to
    // handle.
    if (!consoleBuffer.isEmpty())
        handleConsoleLine(consoleBuffer);
    consoleBuffer.clear();
}

void consoleSender::handleConsoleLine(const QByteArray &raw)
{
    QByteArray line = raw;
    // Lines are cut at the line feed, so one ending in CR LF still carries its CR, and
    // "complete\r" would not equal "complete".
    if (line.endsWith('\r'))
        line.chop(1);
    if (startsWithNoCase(line, "percent|")) {
        // The prefix "percent|" is 8 characters long, so "Percent|40" passes "40" on.
        percent = leadingInteger(QString::fromLatin1(line.mid(8)));
        return;
    }
    const qsizetype bar = line.indexOf('|');
    // Without a bar the whole line is the word, so "complete" and "ERROR|text" are both
    // recognised, but "completed" is not. Other lines are ignored, and a worker may print them
    // without effect.
    const QByteArray word = (bar < 0 ? line : line.left(bar)).toLower();
    if (word == "complete")
        sendComplete = true;
    else if (word == "error")
        sendError = true;
}
