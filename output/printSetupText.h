#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <optional>

// The remembered printer setup of a save setting, kept in its printString as
// our own JSON text: {"version": 1, "printer": "<CUPS queue>"} with optional
// "paper" (a paper name as Qt and CUPS know it, such as "A4"), "orientation"
// ("portrait" or "landscape"), "copies" (a whole number from 1) and "duplex"
// ("none", "long" or "short").
struct printSetup {
    QString printer;
    QString paper;                                   // empty: the printer's default
    std::optional<QPageLayout::Orientation> orientation;
    int copies = 1;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};

// Strict: anything but such an object, with the right types and no other
// members, is nothing (a setup from another system included).
std::optional<printSetup> parsePrintSetup(const QByteArray &text);
QByteArray printSetupText(const printSetup &setup);

// The setup a printer holds, as chosen in a print dialog.
printSetup printSetupOf(const QPrinter &printer);
// Puts the setup on a printer: false when its queue or its paper is unknown,
// so that nothing prints on another printer or paper than the one remembered.
bool applyPrintSetup(const printSetup &setup, QPrinter &printer);
// Puts a queue with its own default paper and duplex on a printer, upright,
// one copy: false when the queue is unknown.
bool applyQueueDefaults(const QPrinterInfo &queue, QPrinter &printer);

// The display texts of a setup: "縦向き" or "横向き", and the scale ("100%": Qt has no scale of its own).
QString orientationText(const printSetup &setup);
QString scaleText(const printSetup &setup);
