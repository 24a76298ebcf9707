#ifndef MILVOR2_SETTINGSDIALOGFIXTURE_H
#define MILVOR2_SETTINGSDIALOGFIXTURE_H

// A settings dialog of a plugin against the simulated controller: the
// connection, a stand-in main window, the dialog (built as
// Dialog(IOManager *, QWidget *parent, BackendVersions *)) and the way to open
// it with a step that runs once it shows.

#include "modalanswerer.h"
#include "simconnection.h"

#include <QStringList>
#include <QWidget>

#include <memory>

template <typename Dialog>
struct SettingsDialogFixture : SimConnection
{
    QWidget window;
    std::unique_ptr<Dialog> dialog;

    // Connects (an unlocked configuration unless the test says otherwise),
    // forgets the commands so far and builds the dialog.
    bool startDialog()
    {
        if (!sim.hasParameter(QStringLiteral("config is_changeable")))
            sim.setParameter(QStringLiteral("config is_changeable"), QStringLiteral("yes"));
        if (!connect())
            return false;
        sim.clearReceived();
        dialog.reset(new Dialog(io.get(), &window, &versions));
        return true;
    }

    // Opens the dialog; step runs on it once it shows. The dialog's result.
    int open(const ModalAnswerer::Step &step)
    {
        ModalAnswerer answerer;
        answerer.then(step);
        return dialog->update_and_exec();
    }

    // Commands received, without those of a poll that runs on its own timer.
    QStringList commandsBesides(const QStringList &polls) const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (!polls.contains(c))
                out << c;
        return out;
    }
};

// The named child widget; a missing one ends the test run at once.
template <typename W>
W *child(QWidget *parent, const char *name)
{
    W *w = parent->findChild<W *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

#endif
