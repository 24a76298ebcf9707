/*
 * Drives a MainWindow against a ControllerSim. start brings up the simulator on a free address,
 * then open builds a window pointed at it and registers the recorder on the "standard" channel.
 * closeWindow unregisters the recorder before the window is destroyed, and both open and the
 * destructor go through it, so an old window is closed before a new one takes the recorder.
 * commandsBesidesPolls filters the simulator's command log through a fixed set of timer reads, and
 * runEventLoop runs the application loop under a single-shot guard.
 */
#include "windowfixture.h"

#include "iomanager.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

bool WindowFixture::start(const QString &extraArguments)
{
    if (!startSimulator())
        return false;
    // With extra arguments "-x", the window gets hostArguments() + " -x".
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
    // A window whose start-up has ended stays in window without the recorder registered.
    if (window->startupEnded())
        return false;
    window->connection()->registerReceiver("standard", &events);
    return true;
}

void WindowFixture::closeWindow()
{
    // Unregisters under the same condition open used to register.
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
    // Returns the first match in findChildren order, compared exactly, so "&Open" does not match
    // "Open".
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

namespace {

// What the window reads on its own timers (the status poll with the status
// bars it drives, the event display's queue, the frequency and radio bars),
// at moments a test does not choose: a slow run sees more of them.
bool isPoll(const QString &command)
{
    static const QStringList exact{"milvor2 get status active",
                                   "milvor2 getmsg",
                                   "milvor2 get camera number_of_cameras",
                                   "milvor2 get status number_of_bodies",
                                   "milvor2 get status number_of_marker",
                                   "milvor2 get status output_frequency",
                                   "milvor2 get status frames_lost",
                                   "milvor2 get oxawpan available",
                                   "milvor2 get oxawpan radio"};
    static const QStringList prefixes{"milvor2 get status number_of_rays c",
                                      "milvor2 get status number_of_used_rays c"};
    if (exact.contains(command))
        return true;
    // Any command starting with one of these prefixes counts as a poll, whatever follows it.
    for (const QString &prefix : prefixes) {
        if (command.startsWith(prefix))
            return true;
    }
    return false;
}

}

QStringList WindowFixture::commandsBesidesPolls() const
{
    QStringList out;
    for (const QString &command : sim.commands()) {
        if (!isPoll(command))
            out << command;
    }
    return out;
}

int runEventLoop(int guardMs)
{
    QTimer guard;
    guard.setSingleShot(true);
    // If the guard fires, exec returns -1. The timer is local, so it is gone once this call
    // returns and cannot end a later loop.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(guardMs);
    return QApplication::exec();
}
