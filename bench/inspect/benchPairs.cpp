// Writes the pairs the README's inspection figures are measured on, into the
// folder given: manual_old.pdf / manual_new.pdf (2 US-letter pages of text, the
// second changed), artwork_old.pdf / artwork_new.pdf (2 A4 pages of artwork,
// both changed) and artwork50_old.pdf / artwork50_new.pdf (the same, 50 pages).
//   build/bin/brenk_bench_pairs DIR
//   build/bin/brenk_inspect_bench DIR/artwork_old.pdf DIR/artwork_new.pdf --dpi 600
#include "support/samplePairs.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: brenk_bench_pairs DIR\n");
        return 64;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    const auto file = [&](const char *name) { return out.filePath(QString::fromLatin1(name)); };
    const bool written = writeManualPdf(file("manual_old.pdf"), false) && writeManualPdf(file("manual_new.pdf"), true) &&
                         writeArtworkPdf(file("artwork_old.pdf"), false, 2) &&
                         writeArtworkPdf(file("artwork_new.pdf"), true, 2) &&
                         writeArtworkPdf(file("artwork50_old.pdf"), false, 50) &&
                         writeArtworkPdf(file("artwork50_new.pdf"), true, 50);
    std::printf("%s\n", written ? "written" : "failed");
    return written ? 0 : 1;
}
