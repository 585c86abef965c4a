/*
 * Converts a printer setup between its JSON text, a printSetup value and a QPrinter.
 * parsePrintSetup judges only the form of the text; whether the queue and the paper exist is found
 * out in applyPrintSetup. applyQueueDefaults takes no setup and fills the printer from the queue's
 * own settings instead.
 */
#include "printSetupText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPrinterInfo>

#include <cmath>

namespace {

const QString keyVersion = QStringLiteral("version");
const QString keyPrinter = QStringLiteral("printer");
const QString keyPaper = QStringLiteral("paper");
const QString keyOrientation = QStringLiteral("orientation");
const QString keyCopies = QStringLiteral("copies");
const QString keyDuplex = QStringLiteral("duplex");

// A whole number held by a JSON number, or -1.
int wholeNumber(const QJsonValue &value)
{
    // A missing member arrives as an undefined value, which is no double either, so it also gives
    // -1.
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    // The range is checked before the cast to int: 2.5, -3 and 10000 are all refused, 9999 is the
    // largest number taken.
    if (number != std::floor(number) || number < 0 || number > 9999)
        return -1;
    return int(number);
}

std::optional<QPageSize> pageSizeNamed(const QString &name, const QPrinterInfo &printer)
{
    // The printer's own sizes come first, so one of them wins over a standard size of the same
    // name.
    for (const QPageSize &size : printer.supportedPageSizes()) {
        if (size.name() == name || size.key() == name)
            return size;
    }
    // The caller asks only for a name that is not empty, so an id that yields no name cannot match
    // here.
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const QPageSize size{QPageSize::PageSizeId(id)};
        if (size.name() == name || size.key() == name)
            return size;
    }
    return std::nullopt;
}

} // namespace

std::optional<printSetup> parsePrintSetup(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // One unknown member refuses the whole text, so a setup is never taken over in part.
    for (const QString &key : object.keys()) {
        if (key != keyVersion && key != keyPrinter && key != keyPaper && key != keyOrientation && key != keyCopies
            && key != keyDuplex)
            return std::nullopt;
    }
    if (wholeNumber(object.value(keyVersion)) != 1)
        return std::nullopt;
    printSetup setup;
    const QJsonValue printer = object.value(keyPrinter);
    if (!printer.isString() || printer.toString().isEmpty())
        return std::nullopt;
    setup.printer = printer.toString();
    // An optional member that is absent keeps the default of printSetup; one that is present must
    // be right, or the whole text is refused.
    if (object.contains(keyPaper)) {
        const QJsonValue paper = object.value(keyPaper);
        if (!paper.isString() || paper.toString().isEmpty())
            return std::nullopt;
        setup.paper = paper.toString();
    }
    if (object.contains(keyOrientation)) {
        // A value that is not a string reads as an empty one and ends in the refusal below.
        const QString orientation = object.value(keyOrientation).toString();
        if (orientation == QLatin1String("portrait"))
            setup.orientation = QPageLayout::Portrait;
        else if (orientation == QLatin1String("landscape"))
            setup.orientation = QPageLayout::Landscape;
        else
            return std::nullopt;
    }
    if (object.contains(keyCopies)) {
        // Both 0 and the -1 of a bad value fall below 1, so copies end up between 1 and 9999.
        setup.copies = wholeNumber(object.value(keyCopies));
        if (setup.copies < 1)
            return std::nullopt;
    }
    if (object.contains(keyDuplex)) {
        const QString duplex = object.value(keyDuplex).toString();
        if (duplex == QLatin1String("none"))
            setup.duplex = QPrinter::DuplexNone;
        else if (duplex == QLatin1String("long"))
            setup.duplex = QPrinter::DuplexLongSide;
        else if (duplex == QLatin1String("short"))
            setup.duplex = QPrinter::DuplexShortSide;
        else
            return std::nullopt;
    }
    return setup;
}

QByteArray printSetupText(const printSetup &setup)
{
    // Paper and orientation are left out when unset, and parsePrintSetup reads their absence back
    // as unset. A printer "q" with nothing else chosen gives
    // {"copies":1,"duplex":"none","printer":"q","version":1}.
    QJsonObject object{{keyVersion, 1}, {keyPrinter, setup.printer}};
    if (!setup.paper.isEmpty())
        object.insert(keyPaper, setup.paper);
    if (setup.orientation)
        object.insert(keyOrientation, *setup.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                                  : QStringLiteral("portrait"));
    object.insert(keyCopies, setup.copies);
    const char *duplex = setup.duplex == QPrinter::DuplexLongSide ? "long"
        : setup.duplex == QPrinter::DuplexShortSide                ? "short"
                                                                   : "none";
    object.insert(keyDuplex, QString::fromLatin1(duplex));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

printSetup printSetupOf(const QPrinter &printer)
{
    printSetup setup;
    setup.printer = printer.printerName();
    setup.paper = printer.pageLayout().pageSize().name();
    setup.orientation = printer.pageLayout().orientation();
    setup.copies = std::max(1, printer.copyCount());
    const QPrinter::DuplexMode duplex = printer.duplex();
    // The text has no word for the automatic mode: printSetupText would write it as "none" and
    // lose the two-sided printing, so it is settled as long side here.
    setup.duplex = duplex == QPrinter::DuplexAuto ? QPrinter::DuplexLongSide : duplex;
    return setup;
}

bool applyPrintSetup(const printSetup &setup, QPrinter &printer)
{
    // An unknown queue is noticed before the printer is touched.
    const QPrinterInfo info = QPrinterInfo::printerInfo(setup.printer);
    if (info.isNull())
        return false;
    // The queue goes first, because changing it after the paper could change the paper again. From
    // here on a false return leaves the printer with the new queue name, so the caller must not
    // print on it.
    printer.setPrinterName(info.printerName());
    if (!setup.paper.isEmpty()) {
        const std::optional<QPageSize> size = pageSizeNamed(setup.paper, info);
        if (!size || !printer.setPageSize(*size))
            return false;
    }
    if (setup.orientation)
        printer.setPageOrientation(*setup.orientation);
    printer.setCopyCount(setup.copies);
    // Two copies of a two-page job come out as pages 1, 2, 1, 2 and not 1, 1, 2, 2.
    printer.setCollateCopies(true);
    printer.setDuplex(setup.duplex);
    return true;
}

bool applyQueueDefaults(const QPrinterInfo &queue, QPrinter &printer)
{
    if (queue.isNull())
        return false;
    printer.setPrinterName(queue.printerName());
    // Qt keeps the paper of the printer it had before where the new queue knows it too.
    const QPageSize paper = queue.defaultPageSize();
    // A queue without a valid default paper leaves the printer's current paper in place.
    if (paper.isValid())
        printer.setPageSize(paper);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setCopyCount(1);
    printer.setDuplex(queue.defaultDuplexMode());
    return true;
}

QString orientationText(const printSetup &setup)
{
    // An unset orientation is not equal to Landscape, so it shows the portrait text.
    return setup.orientation == QPageLayout::Landscape ? QStringLiteral("横向き") : QStringLiteral("縦向き");
}

QString scaleText(const printSetup &)
{
    return QStringLiteral("100%");
}
