/*
 * Starts the application, then runs the main windows with the joined arguments and returns their
 * exit code.
 */
#include "mainwindow.h"
#include "numericlocale.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    useCNumericLocale();
    installTranslations();
    QString arguments = joinArguments(QCoreApplication::arguments());
    return runMainWindows(arguments);
}
