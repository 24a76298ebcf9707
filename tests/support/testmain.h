#ifndef MILVOR2_TESTMAIN_H
#define MILVOR2_TESTMAIN_H

#include <QApplication>
// moc reads every header a test file includes; it needs nothing of Qt Test's
// (all of Qt Core behind it), and skipping it makes moc's run on a test file
// several times shorter.
#ifndef Q_MOC_RUN
#include <QtTest>
#endif

#include "numericlocale.h"

namespace TestSupport {
// Gives the test process a fresh, empty home folder (removed at exit) and a
// private runtime folder, so no test sees or touches the user's files.
void prepareEnvironment();
QString homePath();
}

namespace TestSupport {
using TestRunner = int (*)(int argc, char **argv);
// Test files are linked several to one executable; each registers its
// runner under its file name ("tst_x") before main runs.
bool registerTest(const char *sourceFile, TestRunner run);
// main of every test executable: runs the test named by the first
// argument (the only one when there is just one), the rest go to QTest.
// "-tests" lists the names.
int runRegisteredTest(int argc, char **argv);
}

// Like QTEST_MAIN, but with the C numeric locale and a temporary home, and
// registered under the file's name instead of defining main.
#define MILVOR2_TEST_MAIN(TestObject)                                                     \
    namespace {                                                                           \
    int milvor2RunTest##TestObject(int argc, char **argv)                                 \
    {                                                                                     \
        QApplication app(argc, argv);                                                     \
        useCNumericLocale();                                                              \
        TestSupport::prepareEnvironment();                                                \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                          \
        TestObject tc;                                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                        \
        return QTest::qExec(&tc, argc, argv);                                             \
    }                                                                                     \
    const bool milvor2Registered##TestObject =                                            \
        TestSupport::registerTest(__FILE__, milvor2RunTest##TestObject);                  \
    }

#endif
