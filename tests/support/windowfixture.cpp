#include "windowfixture.h"

#include "iomanager.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

bool WindowFixture::start(const QString &extraArguments)
{
    if (!startSimulator())
        return false;
    return open(extraArguments.isEmpty() ? hostArguments() : hostArguments() + ' ' + extraArguments);
}

bool WindowFixture::startSimulator()
{
    return sim.startOnFreeAddress();
}

QString WindowFixture::hostArguments() const
{
    return "-host " + sim.addressText();
}

bool WindowFixture::open(const QString &arguments)
{
    closeWindow();
    window.reset(new MainWindow(arguments));
    if (window->startupEnded())
        return false;
    window->connection()->registerReceiver("standard", &events);
    return true;
}

void WindowFixture::closeWindow()
{
    if (window && !window->startupEnded())
        window->connection()->unregisterReceiver("standard", &events);
    window.reset();
}

WindowFixture::~WindowFixture()
{
    closeWindow();
}

QAction *WindowFixture::action(const QString &text) const
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QStringList WindowFixture::commandsBesidesPolls() const
{
    QStringList out;
    for (const QString &command : sim.commands()) {
        if (command != QLatin1String("milvor2 get status active") && command != QLatin1String("milvor2 getmsg"))
            out << command;
    }
    return out;
}

int runEventLoop(int guardMs)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(guardMs);
    return QApplication::exec();
}
