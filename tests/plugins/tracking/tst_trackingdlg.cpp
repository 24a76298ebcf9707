// The tracking settings dialog against the simulated controller, with its
// preferences file in the test's own home folder.

#include "keptfiles.h"
#include "modalanswerer.h"
#include "preferencefile.h"
#include "testmain.h"
#include "textfit.h"
#include "trackingdlg.h"
#include "trackingtesthelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Version is used both for the preferences path and for the dialog's constructor, so the folder
// these tests clean, write and read is the one the dialog uses; changing only one of the two would
// make readPreferences find nothing.
const QString Version = "v2.2.5";

// The folder lies under the home directory inside the ".OXA" tree, which init removes before each
// test function.
QString preferencesFolder()
{
    return QDir::homePath() + "/.OXA/Milvor2/modules/trackingsettings/" + Version + "/config";
}

QString preferencesFile()
{
    return preferencesFolder() + "/trackingsettings-preferences.xml";
}

// Writes a whole document: the XML declaration, then the given elements inside the root element.
// Truncate replaces earlier content. A failing QVERIFY here returns only from this helper and
// marks the test failed, while the calling test goes on.
void writePreferences(const QByteArray &elements)
{
    QVERIFY(QDir().mkpath(preferencesFolder()));
    QFile file(preferencesFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>" + elements + "</MILVOR>\n");
}

// Gives an empty array when the file is missing or cannot be opened, so a contains() check on it
// fails instead of reading stale data.
QByteArray readPreferences()
{
    QFile file(preferencesFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds the dialog under test and the ModalAnswerer that acts on its modal loop to the connection,
// simulator and versions of TrackingFixture.
struct TrackingDialogFixture : TrackingFixture
{
    std::unique_ptr<TrackingDlg> dialog;
    ModalAnswerer answerer;

    // Returns false without building a dialog when there is no connection, so tests wrap it in
    // QVERIFY. Commands sent while the dialog is built can be checked right after this call.
    bool open()
    {
        if (!connect())
            return false;
        create();
        return true;
    }
    // The new dialog is built before reset deletes the old one, so a test that needs the old
    // dialog's preferences written first resets the pointer itself beforehand.
    void create() { dialog.reset(new TrackingDlg(io.get(), nullptr, &versions, Version)); }
    // Hands the answerer, the dialog, the call that opens it and the steps to take while it is
    // open to runShown, and returns what runShown returns; one test compares it with
    // QDialog::Accepted.
    int run(const std::function<void()> &inside)
    {
        return runShown(answerer, *dialog, [this] { return dialog->update_and_exec(); }, inside);
    }
    // A real mouse click, so the button's clicked signal fires as it would for a user.
    void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Keeps only the commands that change controller values, leaving out every read.
    QStringList sets() const { return commandsWith("milvor2 set"); }
};

}

class TestTrackingDlg : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function, so no preferences file from one test reaches
    // the next.
    void init() { QDir(QDir::homePath() + "/.OXA").removeRecursively(); }

    // Every text of the dialog shows whole.
    void textsShownWhole()
    {
        TrackingDialogFixture f;
        QVERIFY(f.open());
        QStringList clipped;
        bool saved = false;
        f.run([&] {
            clipped = clippedTexts(f.dialog.get());
            saved = saveScreenshot(f.dialog.get(), "trackingsettings");
            f.press(f.dialog->pushButton_cancel);
        });
        // The clipped texts are joined into the failure message so it names every widget that was
        // cut.
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    void firstStartWithoutPreferences()
    {
        TrackingDialogFixture f;
        QVERIFY(f.open());
        QCOMPARE(f.dialog->windowTitle(), QString("Tracking Settings"));
        // Building the dialog without a preferences file sends no command at all.
        QCOMPARE(f.commands(), QStringList());
        // Two openings show that every opening, not only the first, sends the auto_restart set;
        // clearing at the start of each loop limits the comparison to that opening.
        for (int opening = 0; opening < 2; ++opening) {
            f.sim.clearReceived();
            bool restartShown = true;
            bool advancedShown = true;
            f.run([&] {
                restartShown = f.dialog->checkBox_autoReStart->isVisible();
                advancedShown = f.dialog->pushButton_advanced->isVisible();
                QVERIFY(!f.dialog->frame_trackingPulse->isVisible());
                f.press(f.dialog->pushButton_cancel);
            });
            QVERIFY(!restartShown);
            QVERIFY(!advancedShown);
            // The auto_restart set is sent even though the dialog is closed with Cancel.
            QCOMPARE(f.sets(), QStringList{"milvor2 set tracking auto_restart yes"});
        }
        // The dialog writes no file while it lives; destroying it on the next line is what writes
        // it.
        QVERIFY(!QFile::exists(preferencesFile()));
        f.dialog.reset();
        const QByteArray written = readPreferences();
        // The defaults written match what was shown: no VISIBLE on FIXED_ANGLE and HIDE true for
        // the restart box.
        QVERIFY2(written.contains("<FIXED_ANGLE/>"), written);
        QVERIFY2(written.contains("<AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"true\"/>"), written);
        // The skip comes last, so every check above still counts on a machine without xmllint.
        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        if (xmllint.isEmpty())
            QSKIP("xmllint is not installed");
        QProcess lint;
        lint.start(xmllint, {"--noout", preferencesFile()});
        // Waits up to ten seconds; exit code 0 with nothing on stderr means xmllint found the file
        // well-formed.
        QVERIFY(lint.waitForFinished(10000));
        QCOMPARE(lint.exitCode(), 0);
        QCOMPARE(lint.readAllStandardError(), QByteArray());
    }

    void aFixedAngleOffersAdvancedForGood()
    {
        TrackingDialogFixture f;
        // Only the second of two bodies gets a fixed angle, which is enough to offer the advanced
        // button.
        SimTrackedBody angled = trackedBody("wand");
        angled.extras.fixedAngle = "no 0 no 0 yes 5";
        setTrackedBodies(f.sim, "standard", {trackedBody("plain"), angled});
        QVERIFY(f.open());
        bool shown = false;
        bool opened = false;
        // Handlers run in order: this one answers the tracking dialog, and the next one answers
        // the window that the advanced click opens. That window is rejected before Cancel is
        // pressed here.
        f.answerer.then([&](QWidget *) {
            shown = f.dialog->pushButton_advanced->isVisible() && f.dialog->pushButton_advanced->isEnabled();
            f.press(f.dialog->pushButton_advanced);
            f.press(f.dialog->pushButton_cancel);
        });
        f.answerer.then([&](QWidget *fixedAngles) {
            opened = fixedAngles->windowTitle() == "Fixed Angle Settings";
            qobject_cast<QDialog *>(fixedAngles)->reject();
        });
        // update_and_exec is called directly because both handlers are already queued on the
        // answerer.
        f.dialog->update_and_exec();
        QVERIFY(shown);
        QVERIFY(opened);
        // Every body is read, first for the check, then by the fixed angles
        // dialog; each asks the number of bodies its own way.
        QCOMPARE(f.commandsWith("fixed_angle"),
                 (QStringList{"milvor2 get standard fixed_angle b01", "milvor2 get standard fixed_angle b02",
                              "milvor2 get standard fixed_angle b01", "milvor2 get standard fixed_angle b02"}));
        // The check and the fixed angles dialog ask for the number of bodies with differently
        // ordered commands, and both must be sent once.
        QCOMPARE(f.commandsWith("number_of_bodies"),
                 (QStringList{"milvor2 get standard number_of_bodies", "milvor2 get body number_of_bodies standard"}));
        // Destroying the dialog writes the preference that keeps the advanced button offered.
        f.dialog.reset();
        QVERIFY(readPreferences().contains("<FIXED_ANGLE VISIBLE=\"true\"/>"));

        // The next program start offers it without any fixed angle.
        setBodyExtras(f.sim, "standard", 2, SimBodyExtras());
        // A new dialog acts as the next program start; with no body holding a fixed angle, only
        // the saved preference can make the button visible.
        f.create();
        f.run([&] {
            shown = f.dialog->pushButton_advanced->isVisible();
            f.press(f.dialog->pushButton_cancel);
        });
        QVERIFY(shown);
    }

    void restartShownByThePreferences_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("boxShown");
        QTest::addColumn<QStringList>("atConstruction");
        QTest::addColumn<QStringList>("atOpening");
        // Any model other than ZENTIQ shows the restart box and sends nothing while building or
        // opening. ZENTIQ retitles the dialog, hides the box, reads auto_restart and sets it to
        // yes during construction, then sends no set when opened.
        QTest::newRow("other model") << "10" << "Tracking Settings" << true << QStringList() << QStringList();
        QTest::newRow("compact") << "ZENTIQ" << "Body Settings" << false
                                 << QStringList{"milvor2 get tracking auto_restart",
                                                "milvor2 set tracking auto_restart yes"}
                                 << QStringList();
    }

    void restartShownByThePreferences()
    {
        QFETCH(QString, model);
        QFETCH(bool, boxShown);
        // HIDE false would show the restart box, so these rows test whether the model overrides
        // it.
        writePreferences("<FIXED_ANGLE/><AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"false\"/>");
        TrackingDialogFixture f;
        f.versions.model = model;
        QVERIFY(f.open());
        QTEST(f.dialog->windowTitle(), "title");
        QTEST(f.commands(), "atConstruction");
        f.sim.clearReceived();
        // Starts opposite to the expected value, so the check fails if the handler never runs.
        bool shown = !boxShown;
        f.run([&] {
            shown = f.dialog->checkBox_autoReStart->isVisible();
            f.press(f.dialog->pushButton_ok);
        });
        QCOMPARE(shown, boxShown);
        QTEST(f.sets(), "atOpening");
        f.dialog.reset();
        // The HIDE value read at start survives the dialog's own write.
        QVERIFY(readPreferences().contains("HIDE=\"false\""));
    }

    void compactControllerAlreadyRestarting()
    {
        TrackingDialogFixture f;
        f.versions.model = "ZENTIQ";
        // When the controller already restarts, the compact model only reads the value and sends
        // no set.
        f.sim.setParameter("tracking auto_restart", "yes");
        QVERIFY(f.open());
        QCOMPARE(f.commands(), QStringList{"milvor2 get tracking auto_restart"});
    }

    void oldProtocolLeavesStartAndRestartAlone()
    {
        TrackingDialogFixture f;
        // Both the fixture's versions and the simulator's reply give protocol 0.13.0.
        f.versions.protocolVersion = VersionTriple(0, 13, 0);
        setProtocolVersion(f.sim, "v0.13.0");
        QVERIFY(f.open());
        bool startEnabled = true, restartEnabled = true, axisEnabled = true;
        f.run([&] {
            startEnabled = f.dialog->checkBox_autoStart->isEnabled();
            restartEnabled = f.dialog->checkBox_autoReStart->isEnabled();
            axisEnabled = f.dialog->comboBox_5dofAxis->isEnabled();
            // Checking force3d is the only change. The expected commands then show that with this
            // protocol auto_start, auto_restart and the axis are neither read nor written.
            f.dialog->checkBox_force3d->setChecked(true);
            f.press(f.dialog->pushButton_ok);
        });
        QVERIFY(!startEnabled);
        QVERIFY(!restartEnabled);
        QVERIFY(!axisEnabled);
        QCOMPARE(f.commands(), (QStringList{"milvor2 get standard calculate_marker",
                                            "milvor2 set standard calculate_marker yes"}));
    }

    void lockedConfiguration()
    {
        writePreferences("<FIXED_ANGLE VISIBLE=\"true\"/>");
        TrackingDialogFixture f;
        // A controller reporting that its configuration cannot be changed.
        f.sim.setParameter("config is_changeable", "no");
        QVERIFY(f.open());
        QList<bool> states;
        f.run([&] {
            states = {f.dialog->pushButton_ok->isEnabled(), f.dialog->checkBox_force3d->isEnabled(),
                      f.dialog->checkBox_autoStart->isEnabled(), f.dialog->comboBox_5dofAxis->isEnabled(),
                      f.dialog->pushButton_advanced->isEnabled(), f.dialog->pushButton_cancel->isEnabled()};
            f.press(f.dialog->pushButton_cancel);
        });
        // OK, force3d, auto start and the axis box are disabled, while the advanced button and
        // Cancel stay enabled.
        QCOMPARE(states, (QList<bool>{false, false, false, false, true, true}));
        // Not even the auto_restart set that other openings send goes out.
        QCOMPARE(f.sets(), QStringList());
        // Icons are compared as 16 by 16 images, since two QIcon objects cannot be compared
        // directly.
        QCOMPARE(f.dialog->windowIcon().pixmap(16, 16).toImage(), QIcon(":/lock.png").pixmap(16, 16).toImage());
    }

    void oldControllerShowsAdvancedDisabled()
    {
        writePreferences("<FIXED_ANGLE VISIBLE=\"true\"/>");
        TrackingDialogFixture f;
        // Protocol 1.5 together with a preference that makes the advanced button visible.
        f.setProtocol(1, 5);
        QVERIFY(f.open());
        for (int opening = 0; opening < 2; ++opening) {
            bool shown = false, enabled = true;
            f.run([&] {
                shown = f.dialog->pushButton_advanced->isVisible();
                enabled = f.dialog->pushButton_advanced->isEnabled();
                f.press(f.dialog->pushButton_cancel);
            });
            QVERIFY(shown);
            QVERIFY(!enabled);
        }
        const QString old = "TrackingSettings: Old version of Lumacam Controller";
        // One event per opening, each naming the old controller.
        QCOMPARE(f.events.texts(), (QStringList{old, old}));
    }

    void centralAxisFromTheController_data()
    {
        QTest::addColumn<QString>("axis");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("label");
        // An axis given with integers or with three decimals selects the matching entry and leaves
        // the label empty; a vector that matches no entry selects nothing and shows its
        // coordinates with three decimals in millimetres.
        QTest::newRow("z") << "0 0 1" << "z" << "";
        QTest::newRow("-x") << "-1.000 0.000 0.000" << "-x" << "";
        QTest::newRow("no axis") << "0.5 0 0.5" << "" << "x = 0.500 mm, y = 0.000 mm, z = 0.500 mm";
    }

    void centralAxisFromTheController()
    {
        QFETCH(QString, axis);
        TrackingDialogFixture f;
        f.sim.setParameter("tracking axis_5dof_central", axis);
        QVERIFY(f.open());
        QString selected, label;
        const int result = f.run([&] {
            selected = f.dialog->comboBox_5dofAxis->currentText();
            label = f.dialog->label_display5dof->text();
            f.press(f.dialog->pushButton_ok);
        });
        // OK ends the dialog with Accepted even when nothing changed.
        QCOMPARE(result, int(QDialog::Accepted));
        QTEST(selected, "selected");
        QTEST(label, "label");
        // Nothing changed: OK sends nothing of the options.
        QCOMPARE(f.sets(), QStringList{"milvor2 set tracking auto_restart yes"});
    }

    void chosenAxisIsSent()
    {
        TrackingDialogFixture f;
        QVERIFY(f.open());
        f.run([&] {
            f.dialog->comboBox_5dofAxis->setCurrentText("-z");
            f.press(f.dialog->pushButton_ok);
        });
        // The first set comes from opening. After OK with a changed axis, every option is sent in
        // this order, and "-z" goes out as the vector 0.000 0.000 -1.000.
        QCOMPARE(f.sets(), (QStringList{"milvor2 set tracking auto_restart yes",
                                        "milvor2 set standard calculate_marker no", "milvor2 set tracking auto_start no",
                                        "milvor2 set tracking auto_restart yes",
                                        "milvor2 set tracking axis_5dof_central 0.000 0.000 -1.000"}));
        // The simulator stores the vector exactly as it was sent.
        QCOMPARE(f.sim.parameter("tracking axis_5dof_central"), QString("0.000 0.000 -1.000"));
    }

    void failedAxisReadSelectsNothing()
    {
        TrackingDialogFixture f;
        f.sim.setParameter("tracking axis_5dof_central", "0 1 0");
        QVERIFY(f.open());
        QString selected = "?";
        // The first opening reads the axis successfully.
        f.run([&] { f.press(f.dialog->pushButton_cancel); });
        // From now on the axis read gets an error reply, which must leave the axis box empty even
        // though the earlier opening had a value.
        f.sim.overrideReply("milvor2 get tracking axis_5dof_central", "milvor2 err -2 \"unknown parameter\"");
        f.run([&] {
            selected = f.dialog->comboBox_5dofAxis->currentText();
            // The toggle makes a change, so OK sends options; the axis commands checked below hold
            // only the two reads and no axis set.
            f.dialog->checkBox_force3d->toggle();
            f.press(f.dialog->pushButton_ok);
        });
        QCOMPARE(selected, QString());
        QCOMPARE(f.commandsWith("axis_5dof_central"),
                 (QStringList{"milvor2 get tracking axis_5dof_central", "milvor2 get tracking axis_5dof_central"}));
    }

    void togglingBackStillCounts_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("sent");
        // Toggling auto start twice restores its value but still counts as a change. OK sends
        // every option, including the unchanged axis, while Cancel sends the first three and no
        // axis.
        QTest::newRow("OK") << true
                            << QStringList{"milvor2 set standard calculate_marker yes",
                                           "milvor2 set tracking auto_start no", "milvor2 set tracking auto_restart yes",
                                           "milvor2 set tracking axis_5dof_central 0.000 0.000 1.000"};
        QTest::newRow("Cancel") << false
                                << QStringList{"milvor2 set standard calculate_marker yes",
                                               "milvor2 set tracking auto_start no",
                                               "milvor2 set tracking auto_restart yes"};
    }

    void togglingBackStillCounts()
    {
        QFETCH(bool, ok);
        TrackingDialogFixture f;
        f.sim.setParameter("standard calculate_marker", "yes");
        QVERIFY(f.open());
        f.run([&] {
            f.dialog->checkBox_autoStart->toggle();
            f.dialog->checkBox_autoStart->toggle();
            // Cleared inside the dialog, after the toggles and before the button, so only what the
            // button sends is compared.
            f.sim.clearReceived();
            f.press(ok ? f.dialog->pushButton_ok : f.dialog->pushButton_cancel);
        });
        QTEST(f.sets(), "sent");
    }

    void hiddenTrackingPulseSection_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("events");
        // Protocol 1.21 sends the new frequency with six decimals; 1.20 sends nothing and reports
        // an error event.
        QTest::newRow("1.21") << 21 << QStringList{"milvor2 set tracking pulse frequency 250.000000"} << QStringList();
        QTest::newRow("1.20") << 20 << QStringList() << QStringList{"Error: Unable to set inertial tracking settings"};
    }

    void hiddenTrackingPulseSection()
    {
        QFETCH(int, protocolMinor);
        TrackingDialogFixture f;
        f.setProtocol(1, protocolMinor);
        f.sim.setParameter("tracking pulse frequency", "100");
        QVERIFY(f.open());
        QList<bool> controls;
        f.run([&] {
            // The section stays hidden while its controls still react to the radio buttons below.
            QVERIFY(!f.dialog->frame_trackingPulse->isVisible());
            f.dialog->radioButton_cameraSynchronous->setChecked(true);
            controls << f.dialog->doubleSpinBox_frequency->isEnabled() << f.dialog->comboBox_inertialSensor->isEnabled();
            f.dialog->radioButton_inertialSensor->setChecked(true);
            controls << f.dialog->doubleSpinBox_frequency->isEnabled() << f.dialog->comboBox_inertialSensor->isEnabled();
            f.dialog->radioButton_frequency->setChecked(true);
            controls << f.dialog->doubleSpinBox_frequency->isEnabled() << f.dialog->comboBox_inertialSensor->isEnabled();
            f.dialog->doubleSpinBox_frequency->setValue(250);
            f.sim.clearReceived();
            f.press(f.dialog->pushButton_ok);
        });
        // Pairs of (frequency box, sensor box) enabled: camera synchronous disables both, inertial
        // sensor enables only the sensor box, and frequency enables only the frequency box.
        QCOMPARE(controls, (QList<bool>{false, false, false, true, true, false}));
        QTEST(f.sets(), "sent");
        QTEST(f.events.texts(), "events");
    }

    void unreadablePreferencesAreReported_data()
    {
        QTest::addColumn<QByteArray>("elements");
        QTest::addColumn<QString>("place"); // what follows the file's name
        QTest::addColumn<bool>("namesTaken");
        // The malformed row's element is never closed, so the parser reports a line position after
        // the file name.
        QTest::newRow("malformed") << QByteArray("<FIXED_ANGLE VISIBLE=\"true\">") << " (Line " << false;
        // The padding pushes the file past PreferenceFile::MaxBytes, and the message names the
        // limit in bytes.
        QTest::newRow("too large") << "<FIXED_ANGLE VISIBLE=\"true\"/>" + QByteArray(PreferenceFile::MaxBytes, ' ')
                                   << " :\nthe file is larger than 262144 bytes. Using built-in values" << false;
        // No name is free to keep it under.
        QTest::newRow("cannot be kept") << QByteArray("<FIXED_ANGLE VISIBLE=\"true\">") << " (Line " << true;
    }

    // Reported once; the refused file outlives the writes of this dialog and
    // the next one, kept aside or, when it cannot be, left where it is.
    void unreadablePreferencesAreReported()
    {
        QFETCH(QByteArray, elements);
        QFETCH(QString, place);
        QFETCH(bool, namesTaken);
        writePreferences(elements);
        const QByteArray content = readPreferences();
        // KeptNamesTaken is built only for the row that needs it; the other rows hold a null
        // pointer.
        QScopedPointer<KeptNamesTaken> taken(namesTaken ? new KeptNamesTaken(preferencesFile()) : nullptr);
        TrackingDialogFixture f;
        QVERIFY(f.open());
        // The refused file is reported once, while the first dialog is being built.
        QCOMPARE(f.events.texts().size(), 1);
        const QString message = f.events.texts().first();
        QVERIFY2(message.startsWith("Error: Loading tracking settings preferences while parsing " + preferencesFile()
                                    + place),
                 qPrintable(message));
        const QStringList kept = keptFiles(preferencesFile());
        // With names free exactly one file is kept aside. kept.first() is only evaluated on that
        // branch, because the list is empty otherwise.
        QCOMPARE(kept.size(), namesTaken ? 0 : 1);
        const QString ending = namesTaken ? QString(". Using built-in values. The file cannot be kept aside, so the "
                                                    "preferences of this session are not saved")
                                          : ". Using built-in values. The file was kept as " + kept.first();
        QVERIFY2(message.endsWith(ending), qPrintable(message));
        // Destroying the first dialog, then building and destroying a second one, makes both write
        // before the refused content is compared.
        f.dialog.reset();
        f.create();
        f.dialog.reset();
        QVERIFY(fileContent(namesTaken ? preferencesFile() : kept.first()) == content);
    }
};

MILVOR2_TEST_MAIN(TestTrackingDlg)
#include "tst_trackingdlg.moc"
