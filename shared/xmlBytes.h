#pragma once

#include <QByteArray>

namespace pugi {
class xml_document;
}

// The byte forms the settings files and the worker exchange files share.

// Base64 of the bytes with a line break after every 76 characters.
QByteArray base64Lines(const QByteArray &bytes);

// The document as UTF-8 with no whitespace between elements.
QByteArray serialiseXml(const pugi::xml_document &document);
