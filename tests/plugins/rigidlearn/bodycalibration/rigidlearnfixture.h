#ifndef MILVOR2_RIGIDLEARNFIXTURE_H
#define MILVOR2_RIGIDLEARNFIXTURE_H

// A connection to a simulated controller with the body model, quick
// calibration runs and the body calibration's parameters and target library,
// and what the tests read off the body calibration dialog.

#include "bodycalibrationdlg.h"
#include "calibrationprogressdlg.h"
#include "modalscript.h"
#include "simbodies.h"
#include "simcalibration.h"
#include "rigidlearnconnection.h"
#include "simrigidlearn.h"

#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

struct RigidlearnFixture : BodySimConnection
{
    QWidget mainWindow;

    // identifyMs: how long an identification runs.
    bool connect(int identifyMs = 60000)
    {
        CalibrationProgressDlg::setPollIntervalMs(20);
        return connectWith([identifyMs](ControllerSim &sim) {
            installCalibration(sim, {{oneStepCalibration("body", "Body calibration", "Move the body", 300, 50),
                                      oneStepCalibration("targetlib", "Target library identification",
                                                         "Show the targets", identifyMs, 50)}});
            simarea::bodies(sim);
            simarea::rigidlearn(sim);
        });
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

// Opens the dialog as the menu does, runs whileOpen in it and closes it with
// Exit, as the operator would.
inline void openAndClose(BodyCalibrationDlg &dlg, const std::function<void()> &whileOpen = {})
{
    ModalScript script;
    script.then([&dlg, whileOpen](QWidget *) {
        if (whileOpen)
            whileOpen();
        dlg.findChild<QPushButton *>("pushButton_exit")->click();
    });
    dlg.update_and_exec();
}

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
