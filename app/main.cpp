#include "app/App.h"
#include "app/japaneseLocale.h"
#include "platform/memory/largeMemoryPages.h"

int main(int argc, char *argv[])
{
    restartWithLargeMemoryPages(argv);
    keepHeapPadding();
    // Pictures come in three scales; the screen's own factor is used as it is.
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    readJapaneseTimeLocale();
    App application(argc, argv);
    return application.programMain();
}
