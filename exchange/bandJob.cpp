/*
 * Turns a job's fields into a flat XML text, one element per value under "root", and reads such a
 * text back into them. Both directions go through the rectangle and point objects that
 * constructor() makes: writing gives an empty result when one is absent, reading needs them to
 * exist. Reading goes by element name, so the order of the elements does not matter to it.
 * Exceptions do not leave either direction; they come out as an empty array or false.
 */
#include "exchange/bandJob.h"

#include "shared/booleanDigit.h"
#include "shared/nodeObject.h"
#include "shared/xmlBytes.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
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
    // Reached by fractions, whole numbers of 9.0e18 or more, infinities and NaN. The shortest form
    // of a double takes at most 24 characters, so the buffer cannot run out; to_chars writes no
    // ending zero, hence the length from r.ptr.
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

void appendValue(pugi::xml_node root, const char *name, const std::string &text)
{
    root.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
}

// Whole pixel numbers from the file: a fraction is dropped toward zero.
double wholeValue(const nodeObject &node)
{
    // Reals therefore do not survive a round trip whole: an offset of 12.7 is written as "12.7"
    // and comes back as 12.
    return double(node.intValue());
}

} // namespace

// Must run before readJobText, which writes through these pointers without testing them. A second
// call puts new objects in place, and holders of the earlier ones no longer see this job's values.
void bandJob::constructor()
{
    pageSize = std::make_shared<rectObject>();
    workingArea = std::make_shared<rectObject>();
    trimmingSize = std::make_shared<rectObject>();
    beforeOffset = std::make_shared<pointObject>(0, 0);
    afterOffset = std::make_shared<pointObject>(0, 0);
}

QByteArray bandJob::jobText() const
{
    try {
        if (!pageSize || !workingArea || !trimmingSize || !beforeOffset || !afterOffset)
            return QByteArray();
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("root");
        // Each name written here has its branch in readJobText. A value added on one side only is
        // lost without an error, since the reader passes over names it does not know.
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
        // toStdString gives UTF-8, the encoding that readJobText tells the parser to expect.
        appendValue(root, "before_path", beforePath.toStdString());
        appendValue(root, "before_offset_x", realText(beforeOffset->x));
        appendValue(root, "before_offset_y", realText(beforeOffset->y));
        appendValue(root, "after_path", afterPath.toStdString());
        appendValue(root, "after_offset_x", realText(afterOffset->x));
        appendValue(root, "after_offset_y", realText(afterOffset->y));
        appendValue(root, "pointcolor_enabled", booleanDigit(pointColorEnabled).toStdString());
        appendValue(root, "point_color", integerText(pointColor));
        appendValue(root, "border_size", integerText(borderSize));
        return serialiseXml(document);
    } catch (...) {
        return QByteArray();
    }
}

bool bandJob::readJobText(const QByteArray &text)
{
    try {
        pugi::xml_document document;
        // Text that does not parse is turned down here, before a field has changed.
        if (!document.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8))
            return false;
        // A document element of another name holds nothing to read.
        pugi::xml_node root = document.document_element();
        // With the empty node the loop below runs zero times, so the fields stay as they were and
        // the result rests on the page size already held.
        if (std::strcmp(root.name(), "root") != 0)
            root = pugi::xml_node();
        for (pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const nodeObject node(child);
            // Values are stored as they are met: of two elements with one name the later wins, and
            // a field whose element is absent keeps its earlier value.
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
        // Fields set before the exception keep their new values.
        return false;
    }
    // Tested after truncation, so a page width of 0.5 counts as 0 and gives false, though the
    // other fields have been taken over by then.
    return pageSize->width != 0 && pageSize->height != 0;
}
