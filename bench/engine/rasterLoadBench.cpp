// Loads one page of two A3 CMYK rasters at 300 dpi (3508 x 4961 pixels) the
// way a page run does and prints the time and the peak memory it took. The
// page buffer lives only while its display picture is made, so the peak stays
// near one page buffer plus the two display pictures.
#include "bench/peakMemory.h"
#include "engine/brenkObject.h"
#include "platform/tiff/cmykTiffWriter.h"
#include "shared/coreObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

class benchEngine : public brenkObject {
public:
    using brenkObject::brenkObject;
    using brenkObject::tif_readingContent;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    coreObject::setApplicationDataLocation(dir.path());
    core() = std::make_shared<coreObject>();
    const int width = 3508, height = 4961;
    const QString files[2] = {QDir(dir.path()).filePath("old.tif"), QDir(dir.path()).filePath("new.tif")};
    {
        std::vector<uint8_t> row(size_t(width) * 4);
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = uint8_t(i % 251);
        for (const QString &file : files) {
            cmykTiffWriter writer;
            if (!writer.begin(file, width, height, 300))
                return 1;
            for (int y = 0; y < height; ++y)
                writer.writeRows(row.data(), 1, ptrdiff_t(row.size()));
            if (!writer.finish())
                return 1;
        }
    }
    const long before = peakKilobytes();
    benchEngine engine(std::make_shared<jobObject>(), {files[0], files[1]}, {files[0], files[1]});
    QElapsedTimer timer;
    timer.start();
    const bool loaded = engine.tif_readingContent(engine.inputfiles);
    const qint64 ms = timer.elapsed();
    std::printf("loaded %d (error %lld): %lld ms, peak %ld MB (before %ld MB); page buffer %zu MB, "
                "display pictures 2 x %zu MB\n",
                int(loaded), static_cast<long long>(engine.error), static_cast<long long>(ms),
                peakKilobytes() / 1024, before / 1024, size_t(width) * height * 4 >> 20,
                size_t(width) * height * 3 >> 20);
    return loaded ? 0 : 1;
}
