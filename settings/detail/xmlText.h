#pragma once

// Small pieces shared by the XML formats of the settings store.

#include "settings/detail/settingsDetail.h"

#include "shared/nodeObject.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace settingsDetail {

// Readings of an element's text (the value of its first child) through the shared element reader.
inline QString elementText(pugi::xml_node node)
{
    return nodeObject(node).strValue();
}

inline int64_t elementInteger(pugi::xml_node node)
{
    return nodeObject(node).intValue();
}

// "1" or "TRUE" in any letter case.
inline bool elementFlag(pugi::xml_node node)
{
    return nodeObject(node).bolValue();
}

inline double elementReal(pugi::xml_node node)
{
    return nodeObject(node).doubleValue();
}

// Appends <name>text</name>; false when the document cannot take it.
inline bool appendValue(pugi::xml_node parent, const char *name, const QString &text)
{
    pugi::xml_node element = parent.append_child(name);
    return element && element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

inline bool parse(pugi::xml_document &document, const QByteArray &text)
{
    return document.load_buffer(text.constData(), static_cast<size_t>(text.size()), pugi::parse_default,
                                pugi::encoding_utf8);
}

} // namespace settingsDetail
