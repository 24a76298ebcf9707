// The cascaded system dialog against the simulated master: what it reads
// and shows at opening, the rules of the two lists, and what OK and Cancel
// write.

#include "chainrigfixture.h"
#include "testmain.h"
#include "textfit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

// SlaveA and SlaveB play connected slaves and ScannedN and ScannedM controllers found only by
// scans; the tests find rows by these addresses because the lists are sorted by name.
const QString SlaveA = QStringLiteral("10.1.0.1");
const QString SlaveB = QStringLiteral("10.1.0.2");
const QString ScannedN = QStringLiteral("10.1.0.11");
const QString ScannedM = QStringLiteral("10.1.0.12");

// Gives the master two connected slaves and three scanned entries, one of which is SlaveA itself,
// so the available list opens with three rows and one of them is the master's own slave. Each
// scanned value is a name followed by a second field, and only the name appears in the list.
void twoSlavesTwoScanned(ChainrigFixture &f)
{
    SimChainrig::setConnectedSlaves(f.sim, {{SlaveA, QStringLiteral("slave-a")}, {SlaveB, QStringLiteral("slave-b")}});
    SimChainrig::setScannedSlaves(f.sim, {{ScannedN, QStringLiteral("north 30411")},
                                          {ScannedM, QStringLiteral("middle 30412")},
                                          {SlaveA, QStringLiteral("slave-a 30001")}});
}

}

// Each test opens the dialog through the fixture, acts as the operator inside a ModalAnswerer step
// that must close the dialog, and then checks the commands the simulated master recorded, the
// connection's events and the global messages.
class TestCascadedSettings : public QObject
{
    Q_OBJECT

private slots:
    // Opening reads the lock, the availability, scan LAN, runs a scan,
    // reads the slaves and Wake-on-LAN; the lists show what the master has.
    void openingShowsTheMastersLists()
    {
        ChainrigFixture f;
        // SlaveB has no hostname and does not answer the availability poll, so it is expected to
        // appear as "unknown" and in red.
        SimChainrig::setConnectedSlaves(f.sim, {{SlaveA, QStringLiteral("slave-a")},
                                                {SlaveB, QString(), QStringLiteral("no")}});
        SimChainrig::setScannedSlaves(f.sim, {{ScannedN, QStringLiteral("north 30411")},
                                              {ScannedM, QStringLiteral("Middle 30412")},
                                              {QStringLiteral("10.1.0.13"), QStringLiteral("gone"), QStringLiteral("no")},
                                              {SlaveA, QStringLiteral("alpha 30001")}});
        f.sim.setParameter(QStringLiteral("cascade wol_slaves"), QStringLiteral("yes"));
        QVERIFY(f.start());

        ModalAnswerer answerer;
        QStringList available, selected;
        QStringList availableColors, selectedColors;
        bool selectEnabled = true, deselectEnabled = true, wolChecked = false, scanLanChecked = true, filled = false;
        bool selectedRed = false;
        int commandsBeforeOk = 0;
        f.open(answerer, [&](QWidget *) {
            filled = f.availableRows(4);
            // The poll at opening has marked the slave that does not answer.
            selectedRed = QTest::qWaitFor([&] { return f.selected()->item(1, 2)->text() == "no"; }, 3000);
            available = ChainrigFixture::rows(f.available());
            selected = ChainrigFixture::rows(f.selected());
            for (int row = 0; row < f.available()->rowCount(); ++row)
                availableColors << ChainrigFixture::rowColor(f.available(), row);
            for (int row = 0; row < f.selected()->rowCount(); ++row)
                selectedColors << ChainrigFixture::rowColor(f.selected(), row);
            selectEnabled = f.child<QPushButton>("pushButton_select")->isEnabled();
            deselectEnabled = f.child<QPushButton>("pushButton_deselect")->isEnabled();
            wolChecked = f.child<QCheckBox>("checkBox_wol")->isChecked();
            scanLanChecked = f.child<QCheckBox>("checkBox_scanLan")->isChecked();
            // Nothing changed: OK writes nothing.
            commandsBeforeOk = f.sim.commands().size();
            f.press("pushButton_ok");
        });
        QVERIFY(filled);
        QVERIFY(selectedRed);
        // Exactly one scan wait appears at opening, from the scan the dialog starts.
        QCOMPARE(f.modals, QStringList{"EndlessProgressDlgClass"});
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Cascaded System Settings"));
        // Equal cache keys show that the dialog takes the very icon of its parent window.
        QCOMPARE(f.dialog->windowIcon().cacheKey(), f.window.windowIcon().cacheKey());

        const QStringList commands = f.sim.commands();
        // The order at opening is lock, availability and scan LAN first, and only then the scan.
        QCOMPARE(commands.mid(0, 4), (QStringList{"milvor2 get config is_changeable", "milvor2 get cascade available",
                                                  "milvor2 get cascade scan_slaves_lan",
                                                  "milvor2 cascade scan_slaves"}));
        // Commands sent while the scan runs can come between, so the slave reads are located from
        // the count query rather than by a fixed position.
        const int slaves = commands.indexOf("milvor2 get cascade number_of_connected_slaves");
        QVERIFY(slaves > 3);
        // Each slave is read by a two-digit index, d01 and d02, and is followed at once by its
        // hostname; after that come the availability polls. The position at slaves + 6 is not
        // checked, and Wake-on-LAN is read at slaves + 7.
        QCOMPARE(commands.mid(slaves + 1, 5),
                 (QStringList{"milvor2 get cascade connected_slave d01", "milvor2 get system hostname_slave " + SlaveA,
                              "milvor2 get cascade connected_slave d02", "milvor2 get system hostname_slave " + SlaveB,
                              "milvor2 get cascade connected_slave_available " + SlaveA}));
        QCOMPARE(commands.at(slaves + 7), QStringLiteral("milvor2 get cascade wol_slaves"));

        // Sorted by name whatever the case; the slave's own address and the
        // unavailable controller are gray.
        QCOMPARE(available, (QStringList{"alpha " + SlaveA + " no", "gone 10.1.0.13 no", "Middle " + ScannedM + " yes",
                                         "north " + ScannedN + " yes"}));
        QCOMPARE(availableColors, (QStringList{"gray", "gray", "plain", "plain"}));
        // SlaveA's availability cell stays empty because the poll that marks SlaveB comes after
        // the list is filled; a slave without a hostname is shown as "unknown".
        QCOMPARE(selected, (QStringList{"slave-a " + SlaveA + " ", "unknown " + SlaveB + " no"}));
        QCOMPARE(selectedColors, (QStringList{"plain", "red"}));
        QVERIFY(!selectEnabled);
        QVERIFY(!deselectEnabled);
        QVERIFY(wolChecked);
        QVERIFY(!scanLanChecked);

        // An unchanged command count proves that OK sent nothing when the operator changed
        // nothing.
        QCOMPARE(f.sim.commands().size(), commandsBeforeOk);
        QVERIFY(f.global.messages().isEmpty());
        QVERIFY(f.events.messages().isEmpty());
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    }

    // Select moves nothing out of the available list; Deselect gives the
    // entry back, or appends one the scan did not list.
    void selectAndDeselect()
    {
        ChainrigFixture f;
        twoSlavesTwoScanned(f);
        QVERIFY(f.start());
        ModalAnswerer answerer;
        bool filled = false, enabledOnFree = false, enabledAfterSelect = true, enabledOnSlave = true;
        QStringList availableAfterSelect, selectedAfterSelect, availableAfterDeselect, selectedAfterDeselect;
        QString selectedRowColor;
        f.open(answerer, [&](QWidget *) {
            // Three rows are expected: middle, north and the master's own slave-a.
            filled = f.availableRows(3);
            QTableWidget *available = f.available();
            // The master's own slave in the scan: not selectable.
            ChainrigFixture::clickRow(available, ChainrigFixture::rowOf(available, SlaveA));
            enabledOnSlave = f.child<QPushButton>("pushButton_select")->isEnabled();
            const int north = ChainrigFixture::rowOf(available, ScannedN);
            ChainrigFixture::clickRow(available, north);
            enabledOnFree = f.child<QPushButton>("pushButton_select")->isEnabled();
            // Select leaves the row in the available list but grays it, and appends the controller
            // to the selected list with the scan's availability "yes".
            f.press("pushButton_select");
            selectedRowColor = ChainrigFixture::rowColor(available, north);
            availableAfterSelect = ChainrigFixture::rows(available);
            selectedAfterSelect = ChainrigFixture::rows(f.selected());
            // The grayed row can be clicked again, but Select stays disabled, so the same
            // controller cannot be selected twice.
            ChainrigFixture::clickRow(available, north);
            enabledAfterSelect = f.child<QPushButton>("pushButton_select")->isEnabled();

            // Slave B is in no scan: it is appended at the end.
            ChainrigFixture::clickRow(f.selected(), ChainrigFixture::rowOf(f.selected(), SlaveB));
            f.press("pushButton_deselect");
            availableAfterDeselect = ChainrigFixture::rows(available);
            selectedAfterDeselect = ChainrigFixture::rows(f.selected());
            f.press("pushButton_cancel");
        });
        QVERIFY(filled);
        QVERIFY(!enabledOnSlave);
        QVERIFY(enabledOnFree);
        QCOMPARE(selectedRowColor, QStringLiteral("gray"));
        QCOMPARE(availableAfterSelect, (QStringList{"middle " + ScannedM + " yes", "north " + ScannedN + " yes",
                                                    "slave-a " + SlaveA + " no"}));
        QCOMPARE(selectedAfterSelect,
                 (QStringList{"slave-a " + SlaveA + " ", "slave-b " + SlaveB + " ", "north " + ScannedN + " yes"}));
        QVERIFY(!enabledAfterSelect);
        // SlaveB returns with availability "yes" after the three sorted rows; it is appended at
        // the end rather than sorted in.
        QCOMPARE(availableAfterDeselect, (QStringList{"middle " + ScannedM + " yes", "north " + ScannedN + " yes",
                                                      "slave-a " + SlaveA + " no", "slave-b " + SlaveB + " yes"}));
        // Only SlaveB leaves the selected list; north, selected earlier, stays.
        QCOMPARE(selectedAfterDeselect, (QStringList{"slave-a " + SlaveA + " ", "north " + ScannedN + " yes"}));
    }

    // OK after changes: removes first, then adds (announcing a controller
    // the scan no longer lists while scan LAN is off), then Wake-on-LAN,
    // then "New Hardware". Slave commands wait up to 20 s: the master
    // answers them after more than the connection's default wait.
    void okWritesInOrder()
    {
        ChainrigFixture f;
        twoSlavesTwoScanned(f);
        // The replies to sub_slave and add_slave are delayed by 900, while the connection's
        // default wait is set to 600000 µs, that is 0.6 s. No error event is expected, so these
        // commands must wait longer than the default.
        f.sim.delayReply(QStringLiteral("milvor2 cascade sub_slave"), 900);
        f.sim.delayReply(QStringLiteral("milvor2 cascade add_slave"), 900);
        QVERIFY(f.start(600000));
        ModalAnswerer answerer;
        bool filled = false, refreshed = false;
        int start = 0;
        // The trailing 1 accounts for the scan wait that pressing Update opens during the step.
        f.open(answerer, [&](QWidget *) {
            filled = f.availableRows(3);
            ChainrigFixture::clickRow(f.selected(), ChainrigFixture::rowOf(f.selected(), SlaveB));
            f.press("pushButton_deselect");
            ChainrigFixture::clickRow(f.available(), ChainrigFixture::rowOf(f.available(), ScannedN));
            f.press("pushButton_select");
            ChainrigFixture::clickRow(f.available(), ChainrigFixture::rowOf(f.available(), ScannedM));
            f.press("pushButton_select");
            // A new scan no longer finds the middle controller.
            SimChainrig::setScannedSlaves(f.sim, {{ScannedN, QStringLiteral("north 30411")}});
            f.press("pushButton_update");
            // After the refresh only north is scanned, yet middle stays selected.
            refreshed = f.availableRows(1);
            // One click flips Wake-on-LAN away from the value read at opening, so OK must write
            // it.
            f.child<QCheckBox>("checkBox_wol")->click();
            start = f.sim.commands().size();
            f.press("pushButton_ok");
        }, 1);
        QVERIFY(filled);
        QVERIFY(refreshed);
        QCOMPARE(f.modals, (QStringList{"EndlessProgressDlgClass", "EndlessProgressDlgClass"}));
        // The removal comes first. North is still scanned and is added directly; middle, no longer
        // scanned while scan LAN is off, is announced with add_scanned_slave just before its
        // add_slave. Wake-on-LAN is written last.
        QCOMPARE(f.commandsSince(start),
                 (QStringList{"milvor2 cascade sub_slave " + SlaveB, "milvor2 cascade add_slave " + ScannedN,
                              "milvor2 cascade add_scanned_slave " + ScannedM, "milvor2 cascade add_slave " + ScannedM,
                              "milvor2 set cascade wol_slaves yes"}));
        QVERIFY2(f.events.messages().isEmpty(), qPrintable(f.events.texts().join('\n')));
        // OK sends exactly one global message, of type 2 from "Milvor2", with the text "New
        // Hardware".
        QCOMPARE(f.global.messages().size(), 1);
        QCOMPARE(f.global.messages().at(0).type, 2);
        QCOMPARE(f.global.messages().at(0).sender, QByteArray("Milvor2"));
        QCOMPARE(f.global.messages().at(0).text, QByteArray("New Hardware"));
        // On the master, SlaveA is kept, SlaveB is gone, and north and middle follow in the order
        // they were selected.
        QCOMPARE(SimChainrig::connectedSlaves(f.sim), (QStringList{SlaveA, ScannedN, ScannedM}));
        QCOMPARE(f.sim.parameter("cascade wol_slaves"), QStringLiteral("yes"));
    }

    // With scan LAN on, the master finds every controller itself: nothing
    // is announced before add_slave.
    void scanLanOnAnnouncesNothing()
    {
        ChainrigFixture f;
        twoSlavesTwoScanned(f);
        f.sim.setParameter(QStringLiteral("cascade scan_slaves_lan"), QStringLiteral("yes"));
        QVERIFY(f.start());
        ModalAnswerer answerer;
        int start = 0;
        bool filled = false, emptied = false;
        f.open(answerer, [&](QWidget *) {
            filled = f.availableRows(3);
            ChainrigFixture::clickRow(f.available(), ChainrigFixture::rowOf(f.available(), ScannedM));
            f.press("pushButton_select");
            // The new scan finds nothing, so middle is selected but no longer scanned; with scan
            // LAN on it still gets only add_slave.
            SimChainrig::setScannedSlaves(f.sim, {});
            f.press("pushButton_update");
            emptied = QTest::qWaitFor([&] { return f.available()->rowCount() == 0; }, 3000);
            start = f.sim.commands().size();
            f.press("pushButton_ok");
        }, 1);
        QVERIFY(filled);
        QVERIFY(emptied);
        // Wake-on-LAN is written although its box was not clicked, here with its unchanged "no";
        // compare openingShowsTheMastersLists, where OK sends nothing when nothing was changed.
        QCOMPARE(f.commandsSince(start),
                 (QStringList{"milvor2 cascade add_slave " + ScannedM, "milvor2 set cascade wol_slaves no"}));
    }

    // Refusals at OK are reported one by one; the rest still goes out.
    void refusalsAtOk_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("wol");
        QTest::addColumn<QStringList>("events");
        // Each row makes one command fail and expects exactly one error text. The two Wake-on-LAN
        // rows differ in wording, "set" for on and "reset" for off.
        QTest::newRow("remove") << "milvor2 cascade sub_slave" << false
                                << QStringList{"Error: Unable to disconnect the Cascaded System slave"};
        QTest::newRow("add") << "milvor2 cascade add_slave" << false
                             << QStringList{"Error: Unable to connect the Cascaded System slave"};
        QTest::newRow("wake-on-LAN on") << "milvor2 set cascade wol_slaves" << true
                                        << QStringList{"Error: Unable set WOL to Cascaded System slaves"};
        QTest::newRow("wake-on-LAN off") << "milvor2 set cascade wol_slaves" << false
                                         << QStringList{"Error: Unable reset WOL to Cascaded System slaves"};
    }
    void refusalsAtOk()
    {
        QFETCH(QString, refused);
        QFETCH(bool, wol);
        QFETCH(QStringList, events);
        ChainrigFixture f;
        twoSlavesTwoScanned(f);
        // The master starts with the opposite of the wanted Wake-on-LAN value, so a single click
        // makes OK write the wanted value.
        f.sim.setParameter(QStringLiteral("cascade wol_slaves"), wol ? QStringLiteral("no") : QStringLiteral("yes"));
        // Only the command named in the row gets an error reply; all the others succeed.
        f.sim.overrideReply(refused, "milvor2 err -5 \"refused\"");
        QVERIFY(f.start());
        ModalAnswerer answerer;
        int start = 0;
        f.open(answerer, [&](QWidget *) {
            f.availableRows(3);
            // Row 1 of the selected list is SlaveB, as set in twoSlavesTwoScanned.
            ChainrigFixture::clickRow(f.selected(), 1);
            f.press("pushButton_deselect");
            ChainrigFixture::clickRow(f.available(), ChainrigFixture::rowOf(f.available(), ScannedN));
            f.press("pushButton_select");
            f.child<QCheckBox>("checkBox_wol")->click();
            start = f.sim.commands().size();
            f.press("pushButton_ok");
        });
        // All three writes go out even though one of them was refused.
        QCOMPARE(f.commandsSince(start),
                 (QStringList{"milvor2 cascade sub_slave " + SlaveB, "milvor2 cascade add_slave " + ScannedN,
                              wol ? "milvor2 set cascade wol_slaves yes" : "milvor2 set cascade wol_slaves no"}));
        QCOMPARE(f.events.texts(), events);
        // "New Hardware" is still announced after a refusal.
        QCOMPARE(f.global.texts(), QStringList{"New Hardware"});
    }

    // Scan LAN is written at once and runs a new scan; Cancel puts back
    // what the master had at opening.
    void cancelRestoresScanLan_data()
    {
        QTest::addColumn<bool>("atOpen");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("written");
        // With one click, the click writes the new value and Cancel writes back the value read at
        // opening.
        QTest::newRow("switched on") << false << 1
                                     << QStringList{"milvor2 set cascade scan_slaves_lan yes",
                                                    "milvor2 set cascade scan_slaves_lan no"};
        QTest::newRow("switched off") << true << 1
                                      << QStringList{"milvor2 set cascade scan_slaves_lan no",
                                                     "milvor2 set cascade scan_slaves_lan yes"};
        // With two clicks, the value writes yes and then no; it is then equal to the opening value
        // again, so Cancel writes nothing more.
        QTest::newRow("on and off again") << false << 2
                                          << QStringList{"milvor2 set cascade scan_slaves_lan yes",
                                                         "milvor2 set cascade scan_slaves_lan no"};
    }
    void cancelRestoresScanLan()
    {
        QFETCH(bool, atOpen);
        QFETCH(int, clicks);
        QFETCH(QStringList, written);
        ChainrigFixture f;
        f.sim.setParameter(QStringLiteral("cascade scan_slaves_lan"), atOpen ? "yes" : "no");
        QVERIFY(f.start());
        ModalAnswerer answerer;
        int scansBeforeCancel = 0;
        const int result = f.open(answerer, [&](QWidget *) {
            for (int i = 0; i < clicks; ++i)
                f.child<QCheckBox>("checkBox_scanLan")->click();
            scansBeforeCancel = f.chain.scansStarted();
            f.press("pushButton_cancel");
        }, clicks);
        QCOMPARE(result, int(QDialog::Rejected));
        QStringList sets;
        for (const QString &command : f.sim.commands())
            if (command.startsWith("milvor2 set "))
                sets << command;
        QCOMPARE(sets, written);
        // One scan at opening plus one per click: two clicks give 3.
        QCOMPARE(scansBeforeCancel, 1 + clicks);
        QCOMPARE(f.sim.parameter("cascade scan_slaves_lan"), atOpen ? QStringLiteral("yes") : QStringLiteral("no"));
        QVERIFY(f.global.messages().isEmpty());
    }

    // A locked configuration: nothing that changes the slaves works, Update
    // and Add still do.
    void lockedConfiguration()
    {
        ChainrigFixture f;
        twoSlavesTwoScanned(f);
        // The master reports the configuration as not changeable.
        f.sim.setParameter(QStringLiteral("config is_changeable"), QStringLiteral("no"));
        QVERIFY(f.start());
        ModalAnswerer answerer;
        QMap<QString, bool> enabled;
        QImage icon;
        int scans = 0;
        f.open(answerer, [&](QWidget *) {
            f.availableRows(3);
            ChainrigFixture::clickRow(f.available(), ChainrigFixture::rowOf(f.available(), ScannedN));
            ChainrigFixture::clickRow(f.selected(), 0);
            for (const char *name : {"pushButton_select", "pushButton_deselect", "checkBox_scanLan", "checkBox_wol",
                                     "pushButton_ok", "pushButton_update", "pushButton_addSlave",
                                     "lineEdit_addSlave", "pushButton_cancel"})
                enabled[name] = f.child<QWidget>(name)->isEnabled();
            icon = f.dialog->windowIcon().pixmap(16).toImage();
            f.press("pushButton_update");
            scans = f.chain.scansStarted();
            f.press("pushButton_cancel");
        }, 1);
        QCOMPARE(enabled, (QMap<QString, bool>{{"pushButton_select", false}, {"pushButton_deselect", false},
                                               {"checkBox_scanLan", false},  {"checkBox_wol", false},
                                               {"pushButton_ok", false},     {"pushButton_update", true},
                                               {"pushButton_addSlave", true}, {"lineEdit_addSlave", true},
                                               {"pushButton_cancel", true}}));
        // While locked, the dialog's icon is lock.png instead of the window's icon, compared here
        // as 16-pixel images.
        QCOMPARE(icon, QIcon(":/lock.png").pixmap(16).toImage());
        // Two scans, the one at opening and the one from Update, show that Update really ran.
        QCOMPARE(scans, 2);
    }

    // No cascade to edit: everything but Cancel is off and the red text says why.
    void notAvailable_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<QString>("available");   // empty: the read fails
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("commands");
        // With protocol 1.6 the dialog sends no command at all; it only posts an error event
        // quoting the controller's version.
        QTest::newRow("protocol 1.6") << 6 << "yes"
                                      << QStringList{"Error: Version of the Controller (pv v1.6) is too old "}
                                      << QStringList{};
        // When the master answers "no", only the lock and the availability are read, and no event
        // is posted.
        QTest::newRow("not available") << 12 << "no" << QStringList{}
                                       << QStringList{"milvor2 get config is_changeable",
                                                      "milvor2 get cascade available"};
        // An error reply to the availability read gives one error event and the same two commands.
        QTest::newRow("unreadable") << 12 << ""
                                    << QStringList{"Error: Unable to get availability of the Cascaded System"}
                                    << QStringList{"milvor2 get config is_changeable",
                                                   "milvor2 get cascade available"};
    }
    void notAvailable()
    {
        QFETCH(int, protocolMinor);
        QFETCH(QString, available);
        QFETCH(QStringList, events);
        QFETCH(QStringList, commands);
        ChainrigFixture f;
        f.versions.protocolVersion = VersionTriple(1, protocolMinor, -1);
        if (available.isEmpty())
            f.sim.overrideReply(QStringLiteral("milvor2 get cascade available"), "milvor2 err -2 \"unknown\"");
        else
            f.sim.setParameter(QStringLiteral("cascade available"), available);
        QVERIFY(f.start());
        ModalAnswerer answerer;
        QStringList enabled;
        QString error;
        bool errorShown = false;
        f.open(answerer, [&](QWidget *) {
            // Collects every named enabled widget except Qt's internal "qt_" children; the
            // separator lines and the error label are removed before the comparison.
            for (QWidget *w : f.dialog->findChildren<QWidget *>()) {
                if (!w->objectName().isEmpty() && w->isEnabled() && !w->objectName().startsWith("qt_"))
                    enabled << w->objectName();
            }
            error = f.child<QLabel>("label_error")->text();
            errorShown = f.child<QLabel>("label_error")->isVisible();
            f.press("pushButton_cancel");
        }, 0, false);
        QCOMPARE(f.events.texts(), events);
        QCOMPARE(f.sim.commands(), commands);
        enabled.removeAll("line");
        enabled.removeAll("line_2");
        enabled.removeAll("line_3");
        enabled.removeAll("label_error");
        QCOMPARE(enabled, QStringList{"pushButton_cancel"});
        QCOMPARE(error, QStringLiteral("<b><font color=red>Cascaded System is not available!</font></b>"));
        QVERIFY(errorShown);
        QVERIFY(f.modals.isEmpty());
    }

    // The scan wait, the lists filled from the master and the text of a
    // cascade that is not available: every text whole.
    void showsItsTextsWhole()
    {
        QStringList clipped;
        int saved = 0;
        // Records every clipped text, tagged with the screen name, and counts the screenshots that
        // were saved.
        const auto look = [&](QWidget *modal, const char *name) {
            for (const QString &text : clippedTexts(modal))
                clipped << QString(name) + ": " + text;
            saved += saveScreenshot(modal, name) ? 1 : 0;
        };
        {
            ChainrigFixture f;
            SimChainrig::setConnectedSlaves(f.sim, {{SlaveA, QStringLiteral("slave-a")},
                                                    {SlaveB, QString(), QStringLiteral("no")}});
            SimChainrig::setScannedSlaves(f.sim, {{ScannedN, QStringLiteral("north-hall-tracker 30411")},
                                                  {ScannedM, QStringLiteral("middle 30412")},
                                                  {SlaveA, QStringLiteral("slave-a 30001")}});
            QVERIFY(f.start());
            ModalAnswerer answerer;
            // The answers are queued by hand because the scan wait itself must be inspected: first
            // the scan wait, then the settings dialog.
            answerer.then([&](QWidget *modal) { look(modal, "cascadedscanwait"); });
            answerer.then([&](QWidget *modal) {
                f.availableRows(3);
                // Waits for the poll's "no" as well, so that the screenshot shows the red row.
                QTest::qWaitFor([&] { return f.selected()->item(1, 2)->text() == "no"; }, 3000);
                look(modal, "cascadedsettings");
                // A list cut at its side hides the addresses.
                for (QTableWidget *list : {f.available(), f.selected()})
                    if (list->horizontalScrollBar()->isVisible())
                        clipped << "cascadedsettings: " + list->objectName() + " scrolls sideways";
                f.press("pushButton_cancel");
            });
            f.dialog->update_and_exec();
            // Nothing left pending proves that both the scan wait and the dialog were seen.
            QCOMPARE(answerer.pending(), 0);
        }
        {
            ChainrigFixture f;
            f.sim.setParameter(QStringLiteral("cascade available"), QStringLiteral("no"));
            QVERIFY(f.start());
            ModalAnswerer answerer;
            f.open(answerer, [&](QWidget *modal) {
                look(modal, "cascadednotavailable");
                f.press("pushButton_cancel");
            }, 0, false);
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        // Three screenshots are expected: the scan wait, the settings dialog and the dialog that
        // is not available.
        QCOMPARE(saved, 3);
    }

    // A slave that stops answering turns red within a second and stays
    // red while the dialog is open.
    void silentSlaveTurnsRed()
    {
        ChainrigFixture f;
        twoSlavesTwoScanned(f);
        QVERIFY(f.start());
        ModalAnswerer answerer;
        bool red = false, stillRed = false, polledAgain = false, otherRed = true;
        f.open(answerer, [&](QWidget *) {
            const QString poll = "milvor2 get cascade connected_slave_available " + SlaveB;
            // Once the master reports SlaveB as not answering, the next poll must turn its row red
            // within 2500 ms.
            f.sim.setParameter("cascade connected_slave_available " + SlaveB, QStringLiteral("no"));
            red = QTest::qWaitFor([&] { return ChainrigFixture::rowColor(f.selected(), 1) == "red"; }, 2500);
            // SlaveB answers again, and after one more poll its row must still be red and still
            // show "no".
            f.sim.setParameter("cascade connected_slave_available " + SlaveB, QStringLiteral("yes"));
            const int polls = f.sim.commands().count(poll);
            polledAgain = QTest::qWaitFor([&] { return f.sim.commands().count(poll) > polls; }, 2500);
            stillRed = ChainrigFixture::rowColor(f.selected(), 1) == "red"
                       && f.selected()->item(1, 2)->text() == QLatin1String("no");
            // The slave that keeps answering must not be marked.
            otherRed = ChainrigFixture::rowColor(f.selected(), 0) == "red";
            f.press("pushButton_cancel");
        });
        QVERIFY(red);
        QVERIFY(polledAgain);
        QVERIFY(stillRed);
        QVERIFY(!otherRed);
        QVERIFY(f.events.messages().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestCascadedSettings)
#include "tst_cascadedsettings.moc"
