#ifndef MILVOR2_RIGIDLEARNFIXTURE_H
#define MILVOR2_RIGIDLEARNFIXTURE_H

// A connection to a simulated controller with the body model, quick
// calibration runs and the body calibration's parameters and target library,
// and what the tests read off the body calibration dialog.

#include "backendversions.h"
#include "calibrationprogressdlg.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "modalscript.h"
#include "recording.h"
#include "simbodies.h"
#include "simcalibration.h"
#include "simrigidlearn.h"

#include <QComboBox>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include <memory>

struct RigidlearnFixture
{
    ControllerSim sim;
    RecordingBoxProvider boxes;
    RecordingReceiver events;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions{VersionTriple(2, 14, 1), VersionTriple(1, 12, 0), VersionTriple(1, 4, 2), QString()};
    QWidget mainWindow;

    // identifyMs: how long an identification runs.
    bool connect(int identifyMs = 60000)
    {
        if (!sim.startOnFreeAddress())
            return false;
        SimCalibrationScript script;
        SimCalibrationStep step;
        step.runMs = 300;
        SimCalibrationType body;
        body.name = QStringLiteral("body");
        body.steps = {step};
        body.calculateMs = 50;
        step.runMs = identifyMs;
        SimCalibrationType targetlib;
        targetlib.name = QStringLiteral("targetlib");
        targetlib.steps = {step};
        targetlib.calculateMs = 50;
        script.types = {body, targetlib};
        installCalibration(sim, script);
        simarea::bodies(sim);
        simarea::rigidlearn(sim);
        CalibrationProgressDlg::setPollIntervalMs(20);
        io.reset(new IOManagerUdpTcp(&boxes));
        io->registerReceiver("standard", &events);
        uint16_t dataPort = 0;
        const QByteArray host = sim.addressText().toLatin1();
        if (io->connectToController(host.constData(), sim.port(), &dataPort) != 0)
            return false;
        sim.clearReceived();
        return true;
    }
    void setProtocol(int major, int minor) { versions.protocolVersion = VersionTriple(major, minor, 0); }
    ~RigidlearnFixture()
    {
        if (io)
            io->unregisterReceiver("standard", &events);
    }

    // Commands of the front end, "milvor2 " left off.
    QStringList commands() const
    {
        QStringList texts;
        for (const QString &c : sim.commands())
            texts << c.mid(8);
        return texts;
    }
    // The settings and commands only, without the reads.
    QStringList changes() const
    {
        QStringList texts;
        for (const QString &c : commands()) {
            if (!c.startsWith(QLatin1String("get ")))
                texts << c;
        }
        return texts;
    }
    QStringList eventTexts() const { return events.texts(); }
};

// "text|data" of every entry, the current one marked with '*'.
inline QStringList comboEntries(const QComboBox *box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << (i == box->currentIndex() ? QStringLiteral("*") : QString()) + box->itemText(i) + QLatin1Char('|')
                + box->itemData(i).toString();
    return entries;
}

// Short names of the rows the table shows, in row order.
inline QStringList shownRows(const QTableWidget *table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->isRowHidden(r) && table->item(r, 1))
            rows << table->item(r, 1)->text();
    }
    return rows;
}

#endif
