/*
 * Sets up the platform, the application, its style and font and the shared state, in that order,
 * before any window test runs.
 */
#include "shared/coreObject.h"
#include "platform/font/houseFont.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

// The window tests share one QApplication and one application state.
int main(int argc, char **argv)
{
    // QApplication reads this when constructed; a value already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    registerHouseFont();
    core() = std::make_shared<coreObject>();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
