#pragma once

#include <QString>

// The server's version data; every version label shows the short text.
namespace appVersion {
inline constexpr int major = 2;
inline constexpr int minor = 2;
inline constexpr int patch = 8;
inline const QString shortVersion = QStringLiteral("2.2.8");
inline const QString fileVersion = QStringLiteral("2.2.8.0");
inline const QString description = QStringLiteral("デジタル検版ソフトウェア");
inline const QString productName = QStringLiteral("BRENK LINE2");
} // namespace appVersion

class QCoreApplication;

// Gives the application object its version data.
void applyVersionData(QCoreApplication &application);
// The application object's short version text (empty before applyVersionData).
QString applicationShortVersion();
