// Entry point of the core test programs.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "backup/Resources.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    return RUN_ALL_TESTS();
}
