#ifndef MILVOR2_TESTMAIN_H
#define MILVOR2_TESTMAIN_H

#include <QApplication>
#include <QtTest>

#include "numericlocale.h"

namespace TestSupport {
// Gives the test process a fresh, empty home folder (removed at exit) and a
// private runtime folder, so no test sees or touches the user's files.
void prepareEnvironment();
QString homePath();
}

// Like QTEST_MAIN, but with the C numeric locale and a temporary home.
#define MILVOR2_TEST_MAIN(TestObject)                 \
    int main(int argc, char **argv)                   \
    {                                                 \
        QApplication app(argc, argv);                 \
        useCNumericLocale();                          \
        TestSupport::prepareEnvironment();            \
        app.setAttribute(Qt::AA_Use96Dpi, true);      \
        TestObject tc;                                \
        QTEST_SET_MAIN_SOURCE_PATH                    \
        return QTest::qExec(&tc, argc, argv);         \
    }

#endif
