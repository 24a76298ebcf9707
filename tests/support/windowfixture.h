#ifndef MILVOR2_WINDOWFIXTURE_H
#define MILVOR2_WINDOWFIXTURE_H

// A main window against a simulated controller on a loopback address of its
// own, with a recorder beside the event display on the "standard" channel.

#include "controllersim.h"
#include "mainwindow.h"
#include "recording.h"

#include <QString>
#include <QStringList>

#include <memory>

class QAction;

struct WindowFixture
{
    ControllerSim sim;
    RecordingReceiver events;
    std::unique_ptr<MainWindow> window;

    // Starts the simulator (set its parameters before, or after
    // startSimulator()), then a window with "-host <address>" and the extra
    // arguments. False when the start-up ended; the window is kept either way.
    bool start(const QString &extraArguments = QString());
    bool startSimulator();
    // A new window with these arguments in place of the current one.
    bool open(const QString &arguments);
    QString hostArguments() const;

    // The window's action with this text (mnemonic included), or null.
    QAction *action(const QString &text) const;
    // The commands received, in order, without the reads the window repeats
    // on its timers (status, messages, status bars): those go on while a
    // question is open and land wherever a slow run puts them.
    QStringList commandsBesidesPolls() const;

    WindowFixture() = default;
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;
    ~WindowFixture();

private:
    void closeWindow();
};

// Runs the application's event loop, as the program entry does, until the
// main window ends it; a guard ends a stuck loop with -1.
int runEventLoop(int guardMs = 20000);

#endif
