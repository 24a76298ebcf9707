#ifndef MILVOR2_AIRLINKFIXTURE_H
#define MILVOR2_AIRLINKFIXTURE_H

// A simulated controller with an OXA radio (simairlink.h), a connection to
// it, and the radio information dialog on a stand-in main window.

#include "airlinkdlg.h"
#include "modalanswerer.h"
#include "simairlink.h"
#include "simconnection.h"

#include <QtTest>
#include <QTableWidget>
#include <QWidget>

#include <memory>

struct AirlinkFixture : SimConnection
{
    SimAirlink radio;
    QWidget window;
    std::unique_ptr<AirlinkDlg> dialog;

    explicit AirlinkFixture(const VersionTriple &protocol = VersionTriple(1, 17, -1))
    {
        versions = BackendVersions(VersionTriple(2, 14, 1), protocol, VersionTriple(1, 4, 2), QString());
    }

    bool start()
    {
        simarea::airlink(sim);
        setAirlink(sim, radio);
        if (!sim.hasParameter(QStringLiteral("config is_changeable")))
            sim.setParameter(QStringLiteral("config is_changeable"), QStringLiteral("yes"));
        if (!connect())
            return false;
        sim.clearReceived();
        dialog.reset(new AirlinkDlg(io.get(), &window, &versions));
        return true;
    }

    int open(const ModalAnswerer::Step &step)
    {
        ModalAnswerer answerer;
        answerer.then(step);
        return dialog->update_and_exec();
    }

    // Commands received, without the poll of changed devices.
    QStringList commandsBesidesPoll() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c != QLatin1String("milvor2 get oxawpan changed_devices"))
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

// The rows of a table, cells joined by '|', hidden sort key included.
inline QStringList rows(QTableWidget *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

#endif
