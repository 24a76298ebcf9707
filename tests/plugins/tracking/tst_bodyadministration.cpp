// The body administration dialog against the simulated controller, with
// stand-in receivers for the plugins it hands a body over to.

#include "bodyadministrationdlg.h"
#include "bodytypeadministrationtab.h"
#include "busnames.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "textfit.h"
#include "trackingtesthelpers.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTableWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The order of buttonStates(): filter, calibration, hybrid calibration, body adjustment; every
// expected list below follows this order.
const char *const ButtonNames[] = {"pushButton_filter", "pushButton_calibration", "pushButton_hybridCalibration",
                                   "pushButton_body_adjustment"};

// A plugin that opens its dialog for a body and, when that closes, sends
// "reopen" back: here at once, from inside the bus call.
struct StandIn
{
    // Records each message addressed to name; onMessage runs inside the sending bus call.
    RecordingReceiver receiver;
    const char *name;
    IOManager *io = nullptr;
    // When false, messages are only recorded and no reopen goes back, so the administration dialog
    // stays closed after the hand-over.
    bool answer = true;

    explicit StandIn(const char *target) : name(target)
    {
        // The lambda captures this, so a StandIn must stay where it was constructed; the fixture
        // keeps them as members.
        receiver.onMessage = [this](const RecordingReceiver::Message &) {
            if (answer)
                io->sendMessage(BusTarget::BodyAdministrationModule, name, BusType::Ordinary, BusText::Reopen);
        };
    }
    // Must run before any message arrives, because onMessage uses io.
    void attach(IOManager *connection)
    {
        io = connection;
        io->registerReceiver(name, &receiver);
    }
    // Unregisters only if attach ran, so a fixture whose connect failed tears down without using
    // the bus.
    ~StandIn()
    {
        if (io)
            io->unregisterReceiver(name, &receiver);
    }
};

struct DialogFixture : TrackingFixture
{
    std::unique_ptr<BodyAdministrationDlg> dialog;
    StandIn rigidlearn{BusTarget::RigidlearnModule};
    StandIn adjustment{BusTarget::BodyAdjustmentModule};
    StandIn hybrid{BusTarget::HybridBodyCalibration};
    ModalAnswerer answerer;

    bool open()
    {
        if (!connect())
            return false;
        rigidlearn.attach(io.get());
        adjustment.attach(io.get());
        hybrid.attach(io.get());
        dialog.reset(new BodyAdministrationDlg(io.get(), nullptr, &versions));
        sim.clearReceived();
        events.clear();
        return true;
    }

    // What the host tells the dialog at start-up.
    void announcePlugins()
    {
        // Until these two messages arrive, the calibration and adjustment buttons stay off, as
        // buttonsWaitForThePluginsToBeAnnounced shows.
        io->sendMessage(BusTarget::BodyAdministrationModule, BusSender::Milvor2, 1, "bodycalibration available");
        io->sendMessage(BusTarget::BodyAdministrationModule, BusSender::Milvor2, 1, "bodyadjustment available");
    }

    // Looked up on each call; a missing widget stops the run through child()'s qFatal.
    QTabWidget *tabs() { return child<QTabWidget>(*dialog, "tabWidget"); }
    QPushButton *button(const char *name) { return child<QPushButton>(*dialog, name); }
    QStringList titles()
    {
        QStringList out;
        for (int i = 0; i < tabs()->count(); ++i)
            out << tabs()->tabText(i);
        return out;
    }
    QList<bool> buttonStates()
    {
        QList<bool> out;
        for (const char *name : ButtonNames)
            out << button(name)->isEnabled();
        return out;
    }
    QTableWidget *table(const char *name) { return child<QTableWidget>(*dialog, name); }
    // Opens the dialog, selects a standard body and returns the states of
    // the four buttons, and the window icon in icon.
    QList<bool> buttonsForStandardBody(int row, QImage *icon = nullptr)
    {
        QList<bool> states;
        // The step selects the row, reads the buttons and the icon, then accepts; runShown ends
        // the dialog with -1 if a failed check left it open.
        runShown(answerer, *dialog, [this] { return dialog->update_and_exec(); }, [&] {
            table("tableWidget_standard")->setCurrentCell(row, 0);
            states = buttonStates();
            if (icon)
                *icon = dialog->windowIcon().pixmap(16, 16).toImage();
            dialog->accept();
        });
        return states;
    }

    ~DialogFixture()
    {
        // Runs while io still exists: the members of the base class, io among them, are destroyed
        // only after this body and the dialog.
        if (dialog && io)
            dialog->unregisterMessageReceiver();
    }
};

QList<SimTrackedBody> standardBodies(int n)
{
    // Descriptions run body1 to bodyN, so row 9 of ten holds body10, which the hand-over messages
    // call b10.
    QList<SimTrackedBody> bodies;
    for (int i = 0; i < n; ++i)
        bodies << trackedBody(QStringLiteral("body%1").arg(i + 1));
    return bodies;
}

}

class TestBodyAdministration : public QObject
{
    Q_OBJECT

private slots:
    void tabsFollowTheController_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("software");
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<QStringList>("titles");
        // The titles depend on model, software and protocol minor: the compact rows show the
        // vidavododiv odav tab only with 2.9.4, the other model always adds D&igisense and shows
        // vidavododiv odav at 1.21 but not at 1.2.
        QTest::newRow("compact 2.9.3") << "ZENTIQ" << "2.9.3" << 21 << QStringList{"&Standard", "&Hovrik"};
        QTest::newRow("compact 2.9.4, 1.3")
            << "ZENTIQ" << "2.9.4" << 3 << QStringList{"&Standard", "&Hovrik", "&Vidavododiv Odav"};
        QTest::newRow("other, 1.2") << "10" << "2.14.1" << 2 << QStringList{"&Standard", "&Hovrik", "D&igisense"};
        QTest::newRow("other, 1.21")
            << "10" << "2.14.1" << 21 << QStringList{"&Standard", "&Hovrik", "&Vidavododiv Odav", "D&igisense"};
    }

    void tabsFollowTheController()
    {
        QFETCH(QString, model);
        QFETCH(QString, software);
        QFETCH(int, protocolMinor);
        DialogFixture f;
        f.setProtocol(1, protocolMinor);
        // The software version is major.minor.patch; the compact simulator gets the same text with
        // a leading v.
        const QStringList parts = software.split('.');
        f.versions.systemVersion = VersionTriple(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        f.versions.model = model;
        // Only the ZENTIQ rows make the simulator claim a compact controller.
        if (model == "ZENTIQ")
            setCompactController(f.sim, "v" + software);
        QVERIFY(f.open());
        QTEST(f.titles(), "titles");
    }

    // Protocol 1.2 without the vidavododiv odav tab: the third page is the
    // hands tab, and the buttons follow it.
    void thirdPageIsTheHandsTab()
    {
        DialogFixture f;
        f.setProtocol(1, 2);
        setTrackedBodies(f.sim, "digisense", {trackedBody("left hand")});
        QVERIFY(f.open());
        f.announcePlugins();
        f.answerer.then([&](QWidget *) {
            // Index 2 is the third page, which at protocol 1.2 is the digisense table.
            f.tabs()->setCurrentIndex(2);
            f.table("tableWidget_digisense")->setCurrentCell(0, 0);
            QVERIFY(f.button("pushButton_calibration")->isEnabled());
            // Hands are never adjusted here.
            QVERIFY(!f.button("pushButton_body_adjustment")->isEnabled());
            QTest::mouseClick(f.button("pushButton_calibration"), Qt::LeftButton);
        });
        // Set before exec: with no reopen sent, the dialog stays hidden after the hand-over and
        // exec returns Rejected.
        f.rigidlearn.answer = false;
        QCOMPARE(f.dialog->update_and_exec(), int(QDialog::Rejected));
        // Row 0 of the digisense tab is handed over as b01, together with the tab's name.
        QCOMPARE(f.rigidlearn.receiver.texts(), QStringList{"OpenRigidlearnDialog digisense b01"});
        // The message is signed with the dialog's own bus name.
        QCOMPARE(f.rigidlearn.receiver.messages().first().sender, QByteArray("BodyAdministrationModule"));
        QVERIFY(!f.dialog->isVisible());
    }

    void calibrationIsHandedOverAndTheDialogComesBack()
    {
        DialogFixture f;
        setTrackedBodies(f.sim, "standard", standardBodies(10));
        QVERIFY(f.open());
        // Any text beginning with the phrase counts.
        f.io->sendMessage(BusTarget::BodyAdministrationModule, "Milvor2", 1, "bodycalibration available v4.1");
        bool visibleWhenSent = true;
        f.rigidlearn.receiver.onMessage = [&](const RecordingReceiver::Message &) {
            visibleWhenSent = f.dialog->isVisible();
            f.sim.clearReceived();
            f.io->sendMessage(BusTarget::BodyAdministrationModule, "RigidlearnModule", 1, "reopen");
            // Queued: nothing shows while the bus call runs.
            QVERIFY(!f.dialog->isVisible());
        };
        f.answerer.then([&](QWidget *) {
            f.table("tableWidget_standard")->setCurrentCell(9, 0);
            QVERIFY(f.button("pushButton_calibration")->isEnabled());
            QTest::mouseClick(f.button("pushButton_calibration"), Qt::LeftButton);
        });
        bool reopened = false;
        // The second step belongs to the run started by reopen; pressing Exit ends it.
        f.answerer.then([&](QWidget *modal) {
            reopened = modal == f.dialog.get();
            QTest::mouseClick(f.button("pushButton_exit"), Qt::LeftButton);
        });
        // update_and_exec returns when the dialog hides for the hand-over; the reopened run
        // follows later from the event loop, hence the QTRY checks.
        QCOMPARE(f.dialog->update_and_exec(), int(QDialog::Rejected));
        QCOMPARE(f.rigidlearn.receiver.texts(), QStringList{"OpenRigidlearnDialog standard b10"});
        QVERIFY(!visibleWhenSent);
        QTRY_VERIFY(reopened);
        QTRY_COMPARE(f.answerer.pending(), 0);
        // Coming back rereads the tab, but neither the lock nor the
        // multi-user mode.
        QVERIFY(!f.commands().isEmpty());
        // Neither the lock nor the multi-user mode is read again.
        QCOMPARE(f.commandsWith("config is_changeable"), QStringList());
        QCOMPARE(f.commandsWith("multiuser"), QStringList());
    }

    void bodyAdjustmentSaysWhetherTheBodyIsCalibrated_data()
    {
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<QString>("message");
        // "Custom" is the calibration text shown for a calibrated body.
        QTest::newRow("Custom") << true << "OpenBodyAdjustmentDialog standard|10|calibrated";
        QTest::newRow("not calibrated") << false << "OpenBodyAdjustmentDialog standard|10|uncalibrated";
    }

    void bodyAdjustmentSaysWhetherTheBodyIsCalibrated()
    {
        QFETCH(bool, calibrated);
        DialogFixture f;
        QList<SimTrackedBody> bodies = standardBodies(10);
        // Only the tenth body's calibrated flag varies between the rows.
        bodies[9].body.calibrated = calibrated;
        setTrackedBodies(f.sim, "standard", bodies);
        QVERIFY(f.open());
        f.announcePlugins();
        f.adjustment.answer = false;
        f.answerer.then([&](QWidget *) {
            f.table("tableWidget_standard")->setCurrentCell(9, 0);
            QCOMPARE(f.button("pushButton_body_adjustment")->isEnabled(), calibrated);
            QCOMPARE(f.dialog->tabOnPage(0)->calibrationText("standard", 9),
                     QString(calibrated ? "Custom" : "not calibrated"));
            // The button is off for an uncalibrated body; the handler is not.
            QMetaObject::invokeMethod(f.dialog.get(), "on_pushButton_body_adjustment_clicked");
        });
        QCOMPARE(f.dialog->update_and_exec(), int(QDialog::Rejected));
        // The text is tab|number|state, with body number 10 written without zero padding.
        QTEST(f.adjustment.receiver.texts().value(0), "message");
        // Exactly one message, so the slot did not send twice.
        QCOMPARE(f.adjustment.receiver.texts().size(), 1);
    }

    void withoutASelectionNothingIsHandedOver()
    {
        DialogFixture f;
        QVERIFY(f.open());
        f.announcePlugins();
        f.answerer.then([&](QWidget *) {
            // Each hand-over slot is invoked directly with no row selected; none may send a
            // message or hide the dialog.
            for (const char *slot : {"on_pushButton_calibration_clicked", "on_pushButton_body_adjustment_clicked",
                                     "on_pushButton_hybridCalibration_clicked"})
                QMetaObject::invokeMethod(f.dialog.get(), slot);
            QVERIFY(f.dialog->isVisible());
            f.dialog->accept();
        });
        QCOMPARE(f.dialog->update_and_exec(), int(QDialog::Accepted));
        QCOMPARE(f.rigidlearn.receiver.texts() + f.adjustment.receiver.texts() + f.hybrid.receiver.texts(),
                 QStringList());
    }

    void activeConfigurationChanged_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("changeable");
        QTest::addColumn<QStringList>("commands");
        // Only a change announced by ConfigurationModule leads to commands; from
        // ControllerSettingsModule nothing is read or set.
        QTest::newRow("controller settings") << "ControllerSettingsModule" << "yes" << QStringList();
        // Unlocked: both filter settings are read and, being "no", set to "yes", first on the
        // standard tab and then on the hovrik tab.
        QTest::newRow("configurations") << "ConfigurationModule" << "yes"
                                        << QStringList{"milvor2 get config is_changeable",
                                                       "milvor2 get standard filter_bodies",
                                                       "milvor2 set standard filter_bodies yes",
                                                       "milvor2 get hovrik filter", "milvor2 set hovrik filter yes"};
        // The lock is read first; locked tabs leave the filters alone.
        QTest::newRow("configurations, locked")
            << "ConfigurationModule" << "no" << QStringList{"milvor2 get config is_changeable"};
    }

    void activeConfigurationChanged()
    {
        QFETCH(QString, sender);
        QFETCH(QString, changeable);
        DialogFixture f;
        // The filters start off, so any change to yes shows up as a set command.
        f.sim.setParameter("standard filter_bodies", "no");
        f.sim.setParameter("hovrik filter", "no");
        QVERIFY(f.open());
        // Set after open(), so only the reaction to the message sees this value.
        f.sim.setParameter("config is_changeable", changeable);
        // No wait follows, so the dialog must react inside this sendMessage call.
        f.io->sendMessage("GlobalEvent", sender.toLatin1().constData(), 1, "ActiveConfigurationChanged");
        QTEST(f.commands(), "commands");
    }

    void lockedConfigurationDisablesTheButtons()
    {
        DialogFixture f;
        f.sim.setParameter("config is_changeable", "no");
        setTrackedBodies(f.sim, "standard", standardBodies(2));
        QVERIFY(f.open());
        f.announcePlugins();
        const QImage lock = QIcon(":/lock.png").pixmap(16, 16).toImage();
        QImage icon;
        // Locked: all four buttons are off and the window icon is the lock.
        QCOMPARE(f.buttonsForStandardBody(1, &icon), (QList<bool>{false, false, false, false}));
        QCOMPARE(icon, lock);

        // Unlocked, the same body enables filter, calibration and adjustment.
        f.sim.setParameter("config is_changeable", "yes");
        // The same dialog shown again picks up the changed lock: filter, calibration and
        // adjustment come on, hybrid stays off.
        QCOMPARE(f.buttonsForStandardBody(1, &icon), (QList<bool>{true, true, false, true}));
        QVERIFY(icon != lock);
    }

    void buttonsWaitForThePluginsToBeAnnounced()
    {
        DialogFixture f;
        setTrackedBodies(f.sim, "standard", standardBodies(2));
        QVERIFY(f.open());
        // Without announcePlugins only the filter button is on, even with a body selected.
        QCOMPARE(f.buttonsForStandardBody(1), (QList<bool>{true, false, false, false}));
    }

    void multiUserModeKeepsTheAdjustmentOff()
    {
        DialogFixture f;
        setTrackedBodies(f.sim, "standard", standardBodies(2));
        // With this multi-user setting calibration stays on but adjustment is off, as the expected
        // list shows.
        setMultiUser(f.sim, {true, true, true, false});
        QVERIFY(f.open());
        f.announcePlugins();
        QCOMPARE(f.buttonsForStandardBody(1), (QList<bool>{true, true, false, false}));
    }

    void everyWayOutAccepts_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Exit") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close button") << 2;
    }

    void everyWayOutAccepts()
    {
        QFETCH(int, way);
        DialogFixture f;
        QVERIFY(f.open());
        f.answerer.then([&](QWidget *) {
            if (way == 0)
                QTest::mouseClick(f.button("pushButton_exit"), Qt::LeftButton);
            else if (way == 1)
                QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
            else
                f.dialog->close();
        });
        // Exit, Escape and the close button all end in Accepted, unlike a hand-over, which returns
        // Rejected.
        QCOMPARE(f.dialog->update_and_exec(), int(QDialog::Accepted));
    }

    void f8CyclesThePages()
    {
        DialogFixture f;
        // Protocol 1.21 gives four pages, so five presses of F8 wrap from the last page back to
        // the first.
        f.setProtocol(1, 21);
        QVERIFY(f.open());
        QList<int> pages;
        f.answerer.then([&](QWidget *) {
            for (int i = 0; i < 5; ++i) {
                QTest::keyClick(f.dialog.get(), Qt::Key_F8);
                pages << f.tabs()->currentIndex();
            }
            f.dialog->accept();
        });
        f.dialog->update_and_exec();
        QCOMPARE(pages, (QList<int>{1, 2, 3, 0, 1}));
    }

    void filterOpensOnTheSelectedBody()
    {
        DialogFixture f;
        setTrackedBodies(f.sim, "standard", standardBodies(3));
        QVERIFY(f.open());
        QString shown;
        f.answerer.then([&](QWidget *) {
            // Row 2 holds body3.
            f.table("tableWidget_standard")->setCurrentCell(2, 0);
            // The filter dialog runs inside the click.
            QTest::mouseClick(f.button("pushButton_filter"), Qt::LeftButton);
            f.dialog->accept();
        });
        // The second step is for the filter dialog opened by the click: it reads the preset body
        // and closes that dialog.
        f.answerer.then([&](QWidget *filter) {
            shown = child<QComboBox>(*filter, "comboBox_body")->currentText();
            qobject_cast<QDialog *>(filter)->done(0);
        });
        f.dialog->update_and_exec();
        QCOMPARE(f.answerer.pending(), 0);
        // The combo shows the description, then the tab and the body number with two digits.
        QCOMPARE(shown, QString("body3 (standard body 03)"));
    }

    // Every text of every page shows whole: with bodies of every kind and
    // state in the tables (a sensor body shows the sensor columns, a hovrik
    // of the multi-user mode its head table) and the red notices of full
    // tables; and with the notices of body types not available.
    void textsShownWhole_data()
    {
        QTest::addColumn<bool>("available");
        QTest::newRow("every type, at the maxima") << true;
        QTest::newRow("hands and vidavododiv odavs not available") << false;
    }
    void textsShownWhole()
    {
        QFETCH(bool, available);
        DialogFixture f;
        f.setProtocol(1, 21);
        SimTrackedBody hybrid = trackedBody("hybrid wand");
        hybrid.extras.inertialSensor = "oxa imu3 '00B4417A'";
        hybrid.extras.filterEnabled = true;
        hybrid.extras.filterPreset = "preset6d_hybrid_custom";
        hybrid.extras.filterPrediction = 0.02;
        hybrid.extras.filterMode = "mode6d_hybrid_target";
        SimTrackedBody library = trackedBody("library body");
        library.extras.targetLibrary = "lib_wand";
        library.extras.recalibrated = true;
        setInertialSensor(f.sim, {"oxa imu3 '00B4417A'", "IMU-3", true, true, "calibrated"});
        setTrackedBodies(f.sim, "standard", {hybrid, library, trackedBody("glasses"), trackedBody("", false)});
        // The limit equals the number of bodies set, so the table is full and its red notice
        // shows; the hovrik limit below does the same.
        f.sim.setParameter("standard max_number_of_bodies", "4");
        SimTrackedBody radio = trackedBody(QString());
        radio.extras.hovrikDevice = "radio oxa hv2 123";
        SimTrackedBody wired = trackedBody(QString(), false);
        wired.extras.hovrikDevice = "hovrik1 com12";
        setDeviceModelDescription(f.sim, "oxa", "hv2", "Hovrik 2");
        setTrackedBodies(f.sim, "hovrik", {radio, wired});
        f.sim.setParameter("hovrik max_number_of_devices", "2");
        setMultiUser(f.sim, {true, true, true, true});
        setTrackedBodies(f.sim, "multiuserhovrik_head", {trackedBody("head"), trackedBody("", false)});
        setTrackedBodies(f.sim, "digisense",
                         {trackedBody("left hand"), trackedBody("right hand", false), trackedBody("third hand"),
                          trackedBody("fourth hand")});
        SimTrackedBody tool = trackedBody("pointer");
        tool.extras.toolReference = "b02";
        setTrackedBodies(f.sim, "probekit", {tool, trackedBody("stylus", false)});
        setTrackedBodies(f.sim, "probekit_reference", {trackedBody("table"), trackedBody("arm")});
        setProbekitBodyLimit(f.sim, 4, 2);
        if (!available) {
            // Turns off the digisense and probekit types, so their pages show their not-available
            // notices.
            f.sim.setParameter("digisense available", "no");
            f.sim.setParameter("probekit available", "no");
        }
        QVERIFY(f.open());
        f.announcePlugins();
        QStringList clipped;
        QStringList saved;
        runShown(f.answerer, *f.dialog, [&] { return f.dialog->update_and_exec(); }, [&] {
            for (int page = 0; page < f.tabs()->count(); ++page) {
                f.tabs()->setCurrentIndex(page);
                // Each clipped text is prefixed with its page's title, so a failure names the
                // page.
                for (const QString &text : clippedTexts(f.dialog.get()))
                    clipped << f.tabs()->tabText(page) + ": " + text;
                const QString name =
                    QStringLiteral("bodyadministration-%1%2").arg(page + 1).arg(available ? "" : "-unavailable");
                if (saveScreenshot(f.dialog.get(), name))
                    saved << name;
            }
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        // Four pages at protocol 1.21, each saved once, in both rows.
        QCOMPARE(saved.size(), 4);
    }
};

MILVOR2_TEST_MAIN(TestBodyAdministration)
#include "tst_bodyadministration.moc"
