#ifndef MILVOR2_PULSEBOXFIXTURE_H
#define MILVOR2_PULSEBOXFIXTURE_H

// A simulated controller with one sync card (simpulsebox.h), a connection to
// it, and the pulsebox dialog on a stand-in main window.

#include "modalanswerer.h"
#include "pulseboxdialog.h"
#include "simconnection.h"
#include "simpulsebox.h"

#include <QtTest>
#include <QWidget>

#include <memory>

struct PulseboxFixture : SimConnection
{
    SimPulsebox card;
    QWidget window;
    std::unique_ptr<PulseboxDialog> dialog;

    explicit PulseboxFixture(const VersionTriple &protocol = VersionTriple(1, 12, -1),
                             const QString &model = QString())
    {
        versions = BackendVersions(VersionTriple(2, 14, 1), protocol, VersionTriple(1, 4, 2), model);
    }

    bool start()
    {
        simarea::pulsebox(sim);
        setPulsebox(sim, card);
        if (!sim.hasParameter(QStringLiteral("config is_changeable")))
            sim.setParameter(QStringLiteral("config is_changeable"), QStringLiteral("yes"));
        if (!connect())
            return false;
        sim.clearReceived();
        dialog.reset(new PulseboxDialog(io.get(), &window, &versions));
        return true;
    }

    // Opens the dialog; step runs on it once it shows. The dialog's result.
    int open(const ModalAnswerer::Step &step)
    {
        ModalAnswerer answerer;
        answerer.then(step);
        return dialog->update_and_exec();
    }

    // Commands received, without the input-frequency poll, which runs on
    // its own timer.
    QStringList commandsBesidesPoll() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c != QLatin1String("milvor2 get pulsebox has_input_frequency")
                && c != QLatin1String("milvor2 get pulsebox input_frequency"))
                out << c;
        return out;
    }
};

template <typename W>
W *child(QWidget *parent, const char *name)
{
    W *w = parent->findChild<W *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

#endif
