// Entry point of the widget test programs: a QApplication on the offscreen
// platform, so nothing needs a display and no dialog ever blocks. A platform
// named in QT_QPA_PLATFORM is kept (to watch a test under a real display).
#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PELORIAN_THREAD_SANITIZER 1
#endif
#elif defined(__SANITIZE_THREAD__)
#define PELORIAN_THREAD_SANITIZER 1
#endif

#include "app/QuitOnSignals.h"
#include "backup/Resources.h"

int main(int argc, char** argv)
{
    // As the program does: a JACK server a test stops or kills must not end
    // the test process by SIGPIPE at a write to its socket.
    QuitOnSignals::ignoreBrokenPipes();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
#ifdef PELORIAN_THREAD_SANITIZER
    // QtGui splits a large fill (a progress bar's stripes) over Qt's global
    // thread pool, whose lists and locks live in QtCore, out of
    // ThreadSanitizer's sight: two pool threads taking turns at those lists
    // look like a race. With one pool thread there are never two.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
#endif
    Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    return RUN_ALL_TESTS();
}
