/*
 * Drives BodyCalibrationDlg against the simulated controller held by RigidlearnFixture and checks
 * what the user and the controller each see. Each test connects a fixture, may set the protocol
 * minor and simulator parameters, and then builds the dialog. The dialog is then opened from the
 * menu through openAndClose, by update_and_exec, or by an OpenRigidlearnDialog message through
 * f.io, and a ModalScript callback inspects it while it is shown and leaves with Exit. look copies
 * the widget states into a Seen snapshot during that callback, so the comparisons run after the
 * dialog has closed. The last test exercises RigidlearnMessageReceiver on its own, with no dialog.
 */
#include "bodycalibrationdlg.h"
#include "custombodycalibration.h"
#include "rigidlearnfixture.h"
#include "rigidlearnmessagereceiver.h"
#include "targetlibrary.h"
#include "testmain.h"
#include "textfit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// The body calibration dialog: its gates on the configuration lock and on
// tracking, the measurement it keeps running, the openings by message from
// other modules with "reopen" back to them, and the keys between the pages.
class TestBodyCalibrationDlg : public QObject
{
    Q_OBJECT

    struct Seen
    {
        // Each field copies one widget's state, taken while the dialog is shown, so it can still
        // be compared after the dialog closes.
        bool lockIcon = false;
        bool libraryEnabled = false;
        bool customEnabled = false;
        QString error;
        bool errorVisible = false;
        // Stays -1 when look never ran, so a script step that never fired fails the comparisons
        // with 1.
        int tab = -1;
        // Both tab captions joined by '|', with their mnemonic ampersands, e.g. "&Target
        // Library|C&ustom".
        QString tabTexts;
        // The item data of the current body entry, such as "standard b03", not its shown text; it
        // is empty when no entry is current.
        QString body;
        bool bodiesEnabled = false;
    };

    // Every widget is found by object name on the dialog or on one of its two pages, so these
    // names must match the dialog's forms.
    static Seen look(BodyCalibrationDlg &dlg)
    {
        Seen s;
        // QIcon has no equality, so both icons are rendered at 16 pixels and their images are
        // compared; a null window icon counts as no lock.
        const QImage lock = QIcon(":/lock.png").pixmap(16).toImage();
        s.lockIcon = !dlg.windowIcon().isNull() && dlg.windowIcon().pixmap(16).toImage() == lock;
        // Whether the library page is usable is read from its table, and whether the custom page
        // is usable from its body label.
        s.libraryEnabled = dlg.targetLibraryPage()->findChild<QTableWidget *>("tableWidget")->isEnabled();
        s.customEnabled = dlg.customPage()->findChild<QLabel *>("label_body")->isEnabled();
        auto *error = dlg.findChild<QLabel *>("label_error");
        s.error = error->text();
        s.errorVisible = error->isVisible();
        auto *tabs = dlg.findChild<QTabWidget *>("tabWidget");
        s.tab = tabs->currentIndex();
        s.tabTexts = tabs->tabText(0) + '|' + tabs->tabText(1);
        auto *bodies = dlg.customPage()->findChild<QComboBox *>("comboBox_bodies");
        s.body = bodies->currentData().toString();
        s.bodiesEnabled = bodies->isEnabled();
        return s;
    }

    // Closes the dialog the way a user does, so the dialog's own closing steps, such as stopping
    // the measurement, run.
    static void clickExit(QWidget *dlg) { dlg->findChild<QPushButton *>("pushButton_exit")->click(); }

    // Opens the dialog from the menu, looks at it and closes it with Exit.
    static Seen lookWhileOpen(BodyCalibrationDlg &dlg)
    {
        // The callback writes into seen by reference while the dialog is shown.
        Seen seen;
        openAndClose(dlg, [&] { seen = look(dlg); });
        return seen;
    }

    // Gives the simulated controller three standard bodies, the third described as Glasses with
    // its inertial_sensor set to none, so the requests for b02 and b03 name existing bodies.
    static void threeBodies(RigidlearnFixture &f)
    {
        setBodyTypes(f.sim, {{"standard", "Standard", 3}});
        SimBody third;
        third.number = 3;
        third.desc = "Glasses";
        setBody(f.sim, third);
        f.sim.setParameter("body inertial_sensor standard b03", "none");
    }

private slots:
    // The columns are the protocol minor, the controller's is_changeable answer, whether the
    // dialog asks for it, whether the lock icon shows, and whether the library table is enabled.
    // At 1.8 the lock is not read and no lock is shown, yet the table is still disabled.
    void gatesOnLockAndTracking_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("changeable");
        QTest::addColumn<bool>("lockRead");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("libraryEnabled");
        QTest::newRow("1.8 never reads the lock") << 8 << "no" << false << false << false;
        QTest::newRow("1.9 locked") << 9 << "no" << true << true << false;
        QTest::newRow("1.12 locked") << 12 << "no" << true << true << false;
        QTest::newRow("1.12 changeable") << 12 << "yes" << true << false << true;
    }
    // lockRead and libraryEnabled are checked with QTEST straight from the data row, so they are
    // not fetched.
    void gatesOnLockAndTracking()
    {
        QFETCH(int, minor);
        QFETCH(QString, changeable);
        QFETCH(bool, locked);
        RigidlearnFixture f;
        QVERIFY(f.connect());
        f.setProtocol(1, minor);
        f.sim.setParameter("config is_changeable", changeable);
        BodyCalibrationDlg dlg(f.io.get(), &f.mainWindow, &f.versions);
        // Drops what the constructor sent, so commands and changes cover only one open and close
        // cycle.
        f.sim.clearReceived();

        const Seen seen = lookWhileOpen(dlg);

        QTEST(f.commands().contains("get config is_changeable"), "lockRead");
        QCOMPARE(seen.lockIcon, locked);
        QTEST(seen.libraryEnabled, "libraryEnabled");
        QCOMPARE(seen.tabTexts, QString("&Target Library|C&ustom"));
        // Opening from the menu selects the custom page, index 1.
        QCOMPARE(seen.tab, 1);
        QCOMPARE(seen.error, QString());
        // The measurement runs while the dialog is open, locked or not, and
        // stops when it closes.
        const QStringList changes = f.changes();
        const int start = changes.indexOf("tracking start");
        QVERIFY2(start >= 0, qPrintable(changes.join('\n')));
        QStringList tail = {"tracking start"};
        // From 1.11 on, the tracked status of the target library is reset before tracking stops;
        // at minor 12 the tail is start, reset, stop, while at 9 it is start and stop only.
        if (minor >= 11)
            tail << "targetlib reset_target_status_tracked";
        tail << "tracking stop";
        // mid(start) requires that these are the last changes, in this order, with nothing after
        // the stop.
        QCOMPARE(changes.mid(start), tail);
        // A locked configuration gets no "rigidlearn" setting.
        bool rigidlearnSet = false;
        for (const QString &c : changes)
            rigidlearnSet |= c.startsWith("set rigidlearn");
        QCOMPARE(rigidlearnSet, !locked);
    }

    // Even with a changeable configuration, missing tracking disables both pages and shows a red
    // notice.
    void trackingNotAvailable()
    {
        RigidlearnFixture f;
        QVERIFY(f.connect());
        f.sim.setParameter("tracking available", "no");
        f.sim.setParameter("config is_changeable", "yes");
        BodyCalibrationDlg dlg(f.io.get(), &f.mainWindow, &f.versions);
        f.sim.clearReceived();

        const Seen seen = lookWhileOpen(dlg);

        QVERIFY(seen.errorVisible);
        QCOMPARE(seen.error, QString("<b><font color=red>Tracking is not available!</font></b>"));
        QVERIFY(!seen.libraryEnabled);
        QVERIFY(!seen.customEnabled);
        // Nothing started, the pages not reselected: the custom page never
        // read its state.
        QVERIFY(!f.changes().contains("tracking start"));
        QVERIFY(!f.commands().contains("get rigidlearn has_type complete"));
        QVERIFY(!f.changes().contains("targetlib check_custom_calibration"));
    }

    // The openers of the tracking settings and of the sensor fusion, stood in
    // for by recording receivers under their names.
    void openedByMessage_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        // Each row gives the sender name, the message text and the body entry that must be
        // current.
        QTest::newRow("inertial sensors") << "InertialModule" << "OpenRigidlearnDialog standard b03" << "standard b03";
        QTest::newRow("body administration") << "BodyAdministrationModule" << "OpenRigidlearnDialog standard b02"
                                             << "standard b02";
    }
    void openedByMessage()
    {
        QFETCH(QString, opener);
        QFETCH(QString, text);
        RigidlearnFixture f;
        QVERIFY(f.connect());
        threeBodies(f);
        BodyCalibrationDlg dlg(f.io.get(), &f.mainWindow, &f.versions);
        // Registered under the sender name that the request carries, which is where the dialog's
        // reply is expected.
        RecordingReceiver openerReceiver;
        const QByteArray openerName = opener.toLatin1();
        f.io->registerReceiver(openerName.constData(), &openerReceiver);

        Seen seen;
        ModalScript script;
        script.then([&](QWidget *) {
            seen = look(dlg);
            clickExit(&dlg);
        });
        // The request must be taken with a result of 0.
        QCOMPARE(f.io->sendMessage("RigidlearnModule", openerName.constData(), 1, text.toLatin1().constData()), 0);
        // The dialog runs from the event loop, not inside sendMessage.
        QVERIFY(!dlg.isVisible());
        // The QTRY_ macros spin the event loop, which lets the queued opening run and the script
        // step finish.
        QTRY_COMPARE(script.remaining(), 0);
        QTRY_VERIFY(!dlg.isVisible());

        QTEST(seen.body, "body");
        // Opened for a named body, the body list is fixed on that body.
        QVERIFY(!seen.bodiesEnabled);
        QCOMPARE(seen.tab, 1);
        // The reply arrives after the dialog closes: one "reopen" message of type 1, sent by
        // RigidlearnModule.
        QTRY_COMPARE(openerReceiver.messages().size(), 1);
        const RecordingReceiver::Message reopen = openerReceiver.messages().first();
        QCOMPARE(reopen.text, QByteArray("reopen"));
        QCOMPARE(reopen.sender, QByteArray("RigidlearnModule"));
        QCOMPARE(reopen.type, 1);

        // The next opening from the menu answers nobody, and leaves the body
        // list free again.
        const Seen menu = lookWhileOpen(dlg);
        QVERIFY(menu.bodiesEnabled);
        QCOMPARE(openerReceiver.messages().size(), 1);
        QVERIFY(script.unexpected().isEmpty());
        f.io->unregisterReceiver(openerName.constData(), &openerReceiver);
    }

    // A request for b07, a body the default simulated controller lacks, still opens the dialog,
    // with no body current and the body list still disabled.
    void openRequestForMissingBody()
    {
        RigidlearnFixture f;
        QVERIFY(f.connect());
        BodyCalibrationDlg dlg(f.io.get(), &f.mainWindow, &f.versions);
        Seen seen;
        ModalScript script;
        script.then([&](QWidget *) {
            seen = look(dlg);
            clickExit(&dlg);
        });
        f.io->sendMessage("RigidlearnModule", "InertialModule", 1, "OpenRigidlearnDialog standard b07");
        QTRY_COMPARE(script.remaining(), 0);
        QTRY_VERIFY(!dlg.isVisible());
        QCOMPARE(seen.body, QString());
        QVERIFY(!seen.bodiesEnabled);
    }

    // While Exit is disabled, Escape is refused: the dialog stays up and tracking does not stop,
    // yet the tracked status is reset once.
    void closingRefusedWhileAPageRuns()
    {
        RigidlearnFixture f;
        QVERIFY(f.connect());
        BodyCalibrationDlg dlg(f.io.get(), &f.mainWindow, &f.versions);
        bool stayedOpen = false;
        int resetsWhileRefused = 0;
        ModalScript script;
        script.then([&](QWidget *) {
            // Clears the traffic so the count below covers only the refused close.
            f.sim.clearReceived();
            dlg.set_pushButton_exit_enabled(false);
            QTest::keyClick(&dlg, Qt::Key_Escape);
            stayedOpen = dlg.isVisible();
            resetsWhileRefused = f.changes().count("targetlib reset_target_status_tracked");
            QVERIFY(!f.changes().contains("tracking stop"));
            dlg.set_pushButton_exit_enabled(true);
            clickExit(&dlg);
        });
        // Returns only after the script's Exit has closed the dialog, so the checks below see the
        // final state.
        dlg.update_and_exec();
        QVERIFY(stayedOpen);
        QCOMPARE(resetsWhileRefused, 1);
        QVERIFY(!dlg.isVisible());
    }

    // F6 switches the page both ways, 1 to 0 and back to 1, and F7 from the custom page goes to
    // the library, 0.
    void keysSwitchPages()
    {
        RigidlearnFixture f;
        QVERIFY(f.connect());
        BodyCalibrationDlg dlg(f.io.get(), &f.mainWindow, &f.versions);
        QList<int> pages;
        ModalScript script;
        script.then([&](QWidget *) {
            auto *tabs = dlg.findChild<QTabWidget *>("tabWidget");
            pages << tabs->currentIndex();
            QTest::keyClick(&dlg, Qt::Key_F6);
            pages << tabs->currentIndex();
            QTest::keyClick(&dlg, Qt::Key_F6);
            pages << tabs->currentIndex();
            QTest::keyClick(&dlg, Qt::Key_F7);
            pages << tabs->currentIndex();
            clickExit(&dlg);
        });
        dlg.update_and_exec();
        QCOMPARE(pages, QList<int>({1, 0, 1, 0}));
    }

    // Every text of both pages shows whole: as the menu opens the dialog
    // (the library showing a group of targets), with re-calibration chosen (its text page), without tracking (the red
    // notice) and on a controller without the target library (its notice).
    void textsShownWhole_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<bool>("recalibration");
        QTest::addColumn<QString>("name");
        // Minor 10 stands for the controller without the target library, and 12 for one that has
        // it.
        QTest::newRow("opened from the menu") << 12 << true << false << "bodycalibration";
        QTest::newRow("re-calibration") << 12 << true << true << "bodycalibration-recalibration";
        QTest::newRow("tracking not available") << 12 << false << false << "bodycalibration-notracking";
        QTest::newRow("no target library") << 10 << true << false << "bodycalibration-nolibrary";
    }
    void textsShownWhole()
    {
        QFETCH(int, minor);
        QFETCH(bool, tracking);
        QFETCH(bool, recalibration);
        QFETCH(QString, name);
        RigidlearnFixture f;
        QVERIFY(f.connect());
        f.setProtocol(1, minor);
        threeBodies(f);
        if (!tracking)
            f.sim.setParameter("tracking available", "no");
        BodyCalibrationDlg dlg(f.io.get(), &f.mainWindow, &f.versions);
        QStringList clipped;
        QStringList saved;
        openAndClose(dlg, [&] {
            auto *tabs = dlg.findChild<QTabWidget *>("tabWidget");
            if (recalibration)
                dlg.customPage()->findChild<QCheckBox *>("cb_recalibration")->click();
            // A group with rows, a calibrated target among them.
            auto *groups = dlg.targetLibraryPage()->findChild<QComboBox *>("comboBox_group");
            // If the group is missing, findText returns -1 and the selection is cleared, which
            // would leave the library table empty.
            groups->setCurrentIndex(groups->findText("Standard targets"));
            const QStringList pages = {"library", "custom"};
            // Each page is made current before its texts are checked and its screenshot is saved.
            for (int page = 0; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                for (const QString &text : clippedTexts(&dlg))
                    clipped << tabs->tabText(page) + ": " + text;
                // Saved under names such as "bodycalibration-recalibration-custom".
                if (saveScreenshot(&dlg, name + '-' + pages.value(page)))
                    saved << pages.value(page);
            }
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        // Both pages must have been saved.
        QCOMPARE(saved.size(), 2);
    }

    // The columns are the message type, the sender, the text, and the signal's sender and body
    // joined by '|', where empty means no signal. The type is ignored and the word is matched with
    // case, as a prefix. The body is what follows the word and one more character:
    // "OpenRigidlearnDialogs a b" gives "a b", and a bare word gives an empty body.
    void receiverPassesEveryOpenRequest_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("emitted");
        QTest::newRow("type 0, any sender") << 0 << "Someone" << "OpenRigidlearnDialog hovrik b01" << "Someone|hovrik b01";
        QTest::newRow("type 2") << 2 << "InertialModule" << "OpenRigidlearnDialog standard b03"
                                << "InertialModule|standard b03";
        QTest::newRow("no blank") << 1 << "X" << "OpenRigidlearnDialog" << "X|";
        QTest::newRow("longer word") << 1 << "X" << "OpenRigidlearnDialogs a b" << "X|a b";
        QTest::newRow("other text") << 1 << "X" << "reopen" << "";
        QTest::newRow("lower case") << 1 << "X" << "openrigidlearndialog standard b01" << "";
    }
    void receiverPassesEveryOpenRequest()
    {
        QFETCH(int, type);
        QFETCH(QString, sender);
        QFETCH(QString, text);
        RigidlearnMessageReceiver receiver;
        QSignalSpy spy(&receiver, &RigidlearnMessageReceiver::OpenRigidlearnDialog);
        // receiveMessage returns 0 whether or not it emits.
        QCOMPARE(receiver.receiveMessage(type, sender.toLatin1().constData(), text.toLatin1().constData()), 0);
        // The signal carries the sender first and the body second.
        const QString emitted = spy.isEmpty() ? QString() : spy.first().at(0).toString() + '|' + spy.first().at(1).toString();
        QTEST(emitted, "emitted");
    }
};

MILVOR2_TEST_MAIN(TestBodyCalibrationDlg)
#include "tst_bodycalibrationdlg.moc"
