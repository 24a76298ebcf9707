/*
 * Starts the whole main window through WindowFixture, with a simulator that has bodies, tracking
 * and the probekit installed. The test checks where the host placed the plugins' menu actions,
 * then opens the demo dialog from its menu. entry walks the menu bar to find an action. A
 * ModalAnswerer step reads the dialog's tab titles and exits, and the commands sent apart from
 * polls are checked afterwards.
 */
#include "modalanswerer.h"
#include "simbodies.h"
#include "simprobekit.h"
#include "simtracking.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

// The program with both vidavododiv odav plugins in its plugins folder: the
// host places their entries, and the point measurement opens from its menu
// against the simulator.
namespace tst_probekitinwindow {

// Searches only top-level menus, matching title and text exactly, & mnemonic included. Returns the
// first hit, or nullptr when there is none.
QAction *entry(QMainWindow *window, const QString &menuTitle, const QString &text)
{
    for (QAction *m : window->menuBar()->actions())
        if (m->menu() && m->text() == menuTitle)
            for (QAction *a : m->menu()->actions())
                if (a->text() == text)
                    return a;
    return nullptr;
}

}

class TestProbekitInWindow : public QObject
{
    Q_OBJECT

private slots:
    void entriesPlacedAndMeasurementOpens()
    {
        WindowFixture f;
        simarea::bodies(f.sim);
        simarea::tracking(f.sim);
        installProbekit(f.sim, 300);
        setProtocolVersion(f.sim, "v1.14");
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(5000);
        QVERIFY(f.start());
        QMainWindow *window = f.window.get();
        QAction *settings = tst_probekitinwindow::entry(window, "&Settings", "&Vidavododiv Odav");
        QAction *calibration = tst_probekitinwindow::entry(window, "&Calibration", "&Vidavododiv Odav");
        QAction *display = tst_probekitinwindow::entry(window, "&Display", "&Vidavododiv Odav");
        QAction *demo = tst_probekitinwindow::entry(window, "&Tools", "&Vidavododiv Odav demo");
        QVERIFY(settings && calibration && display && demo);
        // These data() numbers are the same ones tst_probekitmodule expects in each entry's
        // ExpectedMenuEntry.
        QCOMPARE(settings->data().toInt(), 660);
        QCOMPARE(calibration->data().toInt(), 730);
        QCOMPARE(display->data().toInt(), 6600);
        QCOMPARE(demo->data().toInt(), 210);
        // The display switched the tool output on when it was loaded, in the
        // new format that the controller reports.
        QCOMPARE(f.sim.parameter("output active chmon 6dmt2"), QString("yes"));

        QStringList tabs;
        // The step is set before trigger(), which returns only after the step has clicked
        // exit_button; the tabs are therefore filled when compared.
        answerer.then([&](QWidget *d) {
            QTabWidget *t = d->findChild<QTabWidget *>("tabWidget");
            for (int i = 0; t && i < t->count(); ++i)
                tabs << t->tabText(i);
            d->findChild<QPushButton *>("exit_button")->click();
        });
        demo->trigger();
        QCOMPARE(tabs, QStringList({"M1", "M2"}));
        // Polls are left out, so the list shows that the demo started tracking and sent
        // stop_measurement for b01.
        const QStringList commands = f.commandsBesidesPolls();
        QVERIFY(commands.contains("milvor2 tracking start"));
        QVERIFY(commands.contains("milvor2 probekit stop_measurement b01"));
        QCOMPARE(answerer.unexpected(), QStringList());
    }
};

MILVOR2_TEST_MAIN(TestProbekitInWindow)
#include "tst_probekitinwindow.moc"
