// Entry point of the widget test programs: a QApplication on the offscreen
// platform, so nothing needs a display and no dialog ever blocks. A platform
// named in QT_QPA_PLATFORM is kept (to watch a test under a real display).
#include <gtest/gtest.h>

#include <QApplication>

#include "backup/Resources.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    return RUN_ALL_TESTS();
}
