/*
 * Tests CustomBodyCalibration, the custom page of BodyCalibrationDlg, against the simulated
 * controller of RigidlearnFixture. Page owns the fixture and the dialog and looks up the page's
 * children by name. open connects, sets the protocol and the lock, and refreshes the page; tests
 * that change the simulator before construction repeat these steps by hand in the same order:
 * connect, configure the simulator, build the dialog, take customPage, refresh. calibrate queues a
 * step that watches the progress dialog's hint label and a step that answers the result dialog,
 * then clicks Calibrate. Results are judged from the changes and commands the simulator received,
 * its event texts and the calibration log file.
 */
#include "bodycalibrationdlg.h"
#include "bodycalfile.h"
#include "custombodycalibration.h"
#include "rigidlearnfixture.h"
#include "testmain.h"
#include "textfit.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

// The custom body calibration page against the simulated controller: what it
// writes before a run, the run, the result and its acceptance with the log
// entry, and the lists it offers.
class TestCustomBodyCalibration : public QObject
{
    Q_OBJECT

    struct Page
    {
        // Declared before dlg, so it is destroyed after the dialog that uses its io, main window
        // and versions.
        RigidlearnFixture f;
        std::unique_ptr<BodyCalibrationDlg> dlg;
        // Points into dlg and must be taken again whenever dlg is replaced.
        CustomBodyCalibration *custom = nullptr;

        // Fails only when the connection fails. setConfigLocked and refresh run before
        // clearReceived, so what they send is not counted in later changes.
        bool open(int minor = 12, bool locked = false)
        {
            if (!f.connect())
                return false;
            f.setProtocol(1, minor);
            dlg.reset(new BodyCalibrationDlg(f.io.get(), &f.mainWindow, &f.versions));
            custom = dlg->customPage();
            custom->setConfigLocked(locked);
            custom->refresh();
            f.sim.clearReceived();
            return true;
        }
        // Gives null when no child of that type has the name.
        template<typename T>
        T *child(const char *name) const { return custom->findChild<T *>(name); }
        QComboBox *combo(const char *name) const { return child<QComboBox>(name); }
    };

    // Returns the whole log, or empty when it cannot be opened; tests compare lengths before and
    // after a run to find the new entry.
    static QString logText()
    {
        QFile log(BodyCalFile::calibrationLogPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    }

    // Runs a calibration from the Calibrate button: the progress dialog runs
    // by itself, the result dialog gets resultButton. Returns the progress
    // dialog's hints.
    static QStringList calibrate(Page &p, const QString &resultButton, ModalScript &script)
    {
        // Both are shared because the script keeps copies of the lambdas, and the timer's handler
        // runs while the progress dialog is up.
        auto hints = std::make_shared<QStringList>();
        auto watch = std::make_shared<QTimer>();
        script.then([hints, watch](QWidget *progress) {
                  // The QPointer becomes null once the progress dialog is deleted, so later
                  // timeouts do nothing.
                  QPointer<QWidget> dialog(progress);
                  QObject::connect(watch.get(), &QTimer::timeout, [hints, dialog] {
                      if (!dialog)
                          return;
                      const QString text = dialog->findChild<QLabel *>("label_info")->text();
                      // Each distinct label text is kept once, in the order it was first seen.
                      if (!hints->contains(text))
                          hints->append(text);
                  });
                  // Polls every 5 ms, so a text shown for less time than that may be missed.
                  watch->start(5);
              })
            .then(ModalScript::press(resultButton));
        p.child<QPushButton>("pb_calibrate")->click();
        watch->stop();
        return *hints;
    }

private slots:
    // The log's folder must exist before an accepted run writes to it.
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(QFileInfo(BodyCalFile::calibrationLogPath()).absolutePath()));
    }

    // The settings sent before the start depend on the protocol. 1.12 sends the target and
    // coordinate types, and 1.10 sends the marker quality, 0.30, in their place.
    void settingsWrittenBeforeTheRun_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("1.12") << 12
                              << QStringList{"set rigidlearn type complete", "set rigidlearn target_type tt_std",
                                             "set rigidlearn coordinate_type due_to_body", "cal body start"};
        QTest::newRow("1.10") << 10
                              << QStringList{"set rigidlearn type complete", "set rigidlearn marker_min_quality 0.30",
                                             "cal body start"};
    }
    void settingsWrittenBeforeTheRun()
    {
        QFETCH(int, minor);
        Page p;
        QVERIFY(p.open(minor));
        ModalScript script;
        calibrate(p, "pushButton_3", script);
        const QStringList changes = p.f.changes();
        QFETCH(QStringList, expected);
        // mid(0, index + 1) takes every change up to and including the start, so no other change
        // may come before it.
        QCOMPARE(changes.mid(0, changes.indexOf("cal body start") + 1), expected);
        const QStringList commands = p.f.commands();
        // Availability must be asked before the run starts.
        QVERIFY(commands.indexOf("get cal available body") < commands.indexOf("cal body start"));
        QVERIFY(script.unexpected().isEmpty());
    }

    // Both "no" and an empty answer count as not available.
    void notAvailableStartsNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("no") << "no";
        QTest::newRow("empty") << "";
    }
    void notAvailableStartsNothing()
    {
        QFETCH(QString, answer);
        Page p;
        QVERIFY(p.open());
        p.f.sim.setParameter("cal available body", answer);
        ModalScript script;
        // Answers the expected message box with OK.
        script.then(script.box("OK"));
        p.child<QPushButton>("pb_calibrate")->click();
        QCOMPARE(script.boxes(), QStringList{"Milvor2|Calibration start unsuccessful."});
        QVERIFY(!p.f.changes().contains("cal body start"));
    }

    // A body whose target type is none of those offered (or unreadable):
    // nothing is sent, the operator is told what to choose.
    void missingTargetTypeSendsNothing_data()
    {
        QTest::addColumn<QString>("targetType");   // empty: the read fails
        QTest::newRow("unknown type") << "tt_from_elsewhere";
        QTest::newRow("unreadable") << "";
    }
    void missingTargetTypeSendsNothing()
    {
        QFETCH(QString, targetType);
        Page p;
        QVERIFY(p.open());
        // An error reply makes the read fail; otherwise the body gets a type that is not among
        // those offered.
        if (targetType.isEmpty())
            p.f.sim.overrideReply("milvor2 get body target_type", "milvor2 err -2 \"unknown parameter\"");
        else
            p.f.sim.setParameter("body target_type standard b01", targetType);
        // Refreshes so the page reads the changed type, then clears the traffic of that read.
        p.custom->refresh();
        p.f.sim.clearReceived();
        // No type is selected, and Calibrate refuses on exactly this.
        QCOMPARE(p.combo("cb_type")->currentIndex(), -1);
        ModalScript script;
        script.then(script.box("OK"));
        p.child<QPushButton>("pb_calibrate")->click();
        QCOMPARE(script.boxes(),
                 QStringList{"Milvor2|Please choose the target type of the body before the calibration."});
        // Nothing at all is written to the controller.
        QCOMPARE(p.f.changes(), QStringList());
    }

    // An accepted run sends the accept and then the body's reference, reads the log entry between
    // the two, and starts tracking again afterwards.
    void acceptedCalibrationIsAppliedLoggedAndReferenced()
    {
        Page p;
        QVERIFY(p.open());
        const QString logBefore = logText();
        ModalScript script;
        const QStringList hints = calibrate(p, "pushButton_ok", script);

        const QStringList changes = p.f.changes();
        const int accept = changes.indexOf("rigidlearn accept_new_calibration standard b01");
        QVERIFY2(accept > changes.indexOf("cal body start"), qPrintable(changes.join('\n')));
        QCOMPARE(changes.at(accept + 1), QString("set rigidlearn reference standard b01"));
        // The log entry is read between the two.
        const QStringList commands = p.f.commands();
        // indexOf with a start position finds the first read of new_number_of_marker at or after
        // the accept command.
        const int logRead = commands.indexOf("get rigidlearn new_number_of_marker", commands.indexOf(changes.at(accept)));
        QVERIFY(logRead > commands.indexOf(changes.at(accept)));
        QVERIFY(logRead < commands.indexOf("set rigidlearn reference standard b01"));
        // Only the text appended during this run is checked, so entries left by earlier runs do
        // not matter.
        QVERIFY(logText().mid(logBefore.size()).startsWith("#Bodycalibration standard b01 created "));
        QVERIFY(changes.mid(accept).contains("tracking start"));

        const QStringList events = p.f.eventTexts();
        // Among all events, only these two begin with "calibration" or "Error".
        QCOMPARE(events.filter(QRegularExpression("^calibration|^Error")),
                 QStringList({"calibration started", "calibration applied"}));
        // The count of detected markers rises while the run goes on, from
        // the first marker to the body's four (a slow machine may show the
        // label only at some of the counts).
        const QStringList counts = hints.filter("detected markers of new body:");
        QVERIFY2(!counts.isEmpty(), qPrintable(hints.join('\n')));
        const QRegularExpression countText("<font size=\"20\">(\\d+)</font>");
        int previous = 0;
        for (const QString &text : counts) {
            const QRegularExpressionMatch m = countText.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            const int count = m.captured(1).toInt();
            QVERIFY2(count > previous && count <= 4, qPrintable(counts.join('\n')));
            previous = count;
        }
        // The marker count is polled less often than the progress.
        QVERIFY(p.f.commands().count("get status number_of_marker") < p.f.commands().count("get status progress"));
        QVERIFY(script.unexpected().isEmpty());
    }

    void rejectedCalibrationIsNeitherAcceptedNorLogged()
    {
        Page p;
        QVERIFY(p.open());
        const QString logBefore = logText();
        ModalScript script;
        calibrate(p, "pushButton_3", script);
        for (const QString &c : p.f.changes())
            QVERIFY2(!c.startsWith("rigidlearn accept_new_calibration"), qPrintable(c));
        // After a rejected run the log is byte for byte as before.
        QCOMPARE(logText(), logBefore);
        QVERIFY(p.f.eventTexts().contains("calibration discarded"));
        QVERIFY(!p.f.eventTexts().contains("calibration applied"));
    }

    // Every text of the progress dialog shows whole while it counts the
    // detected markers of the new body.
    void progressShownWhole()
    {
        Page p;
        QVERIFY(p.open());
        ModalScript script;
        QStringList clipped;
        bool saved = false;
        QTimer watch;
        script.then([&](QWidget *progress) {
                  QPointer<QWidget> dialog(progress);
                  // The reference captures hold because watch, clipped and saved all live until
                  // the end of this test.
                  QObject::connect(&watch, &QTimer::timeout, [&, dialog] {
                      // Waits until the marker count is shown, then checks and saves once; after
                      // that, saved turns off further checks.
                      if (!dialog || saved
                          || !dialog->findChild<QLabel *>("label_info")->text().contains("detected markers"))
                          return;
                      clipped = clippedTexts(dialog);
                      saved = saveScreenshot(dialog, "bodycalibrationprogress");
                  });
                  watch.start(5);
              })
            .then(ModalScript::press("pushButton_3"));
        p.child<QPushButton>("pb_calibrate")->click();
        watch.stop();
        QVERIFY(saved);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
    }

    // Only a plain "milvor2 ok" is an accepted calibration; the log entry and
    // the reference follow all the same.
    void refusedAccept_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("error reply") << QByteArray("milvor2 err -5 \"no new calibration\"");
        QTest::newRow("other reply") << QByteArray("milvor2 accepted");
    }
    void refusedAccept()
    {
        QFETCH(QByteArray, reply);
        Page p;
        QVERIFY(p.open());
        // Replaces the simulator's answer to the accept command.
        p.f.sim.overrideReply("milvor2 rigidlearn accept_new_calibration", reply);
        const QString logBefore = logText();
        ModalScript script;
        calibrate(p, "pushButton_ok", script);
        const QStringList events = p.f.eventTexts();
        QVERIFY(events.contains("Error: Unable to accept the new calibration"));
        QVERIFY(!events.contains("calibration applied"));
        // Even after a refused accept, the log grows and the reference is set.
        QVERIFY(logText().size() > logBefore.size());
        QVERIFY(p.f.changes().contains("set rigidlearn reference standard b01"));
    }

    // Below 1.12 only the standard type is offered and its list is disabled; from 1.12 on there
    // are four types. The coordinate choices and the bodies are the same in both.
    void listsBelowAndFrom112_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("coordinates");
        QTest::addColumn<bool>("typeEnabled");
        QTest::newRow("1.11") << 11 << QStringList{"*standard|tt_std"}
                              << QStringList{"*due to body|due_to_body", "due to room|due_to_room_cog",
                                             "due to room - zero in marker|due_to_room"}
                              << false;
        QTest::newRow("1.12") << 12
                              << QStringList{"*standard|tt_std", "5DOF|tt_5dof", "5DOF cylinder|tt_5dof_cyl",
                                             "two 5DOF cylinders|tt_2x5dof_cyl"}
                              << QStringList{"*due to body|due_to_body", "due to room|due_to_room_cog",
                                             "due to room - zero in marker|due_to_room"}
                              << true;
    }
    void listsBelowAndFrom112()
    {
        QFETCH(int, minor);
        Page p;
        QVERIFY(p.open(minor));
        QTEST(comboEntries(p.combo("cb_type")), "types");
        QTEST(comboEntries(p.combo("cb_coordinate")), "coordinates");
        QTEST(p.combo("cb_type")->isEnabled(), "typeEnabled");
        QCOMPARE(comboEntries(p.combo("comboBox_bodies")),
                 QStringList({"*Pointer (Standard 01)|standard b01", "Head (Standard 02)|standard b02"}));
        // The marker quality list stays hidden at 1.11 and 1.12.
        QVERIFY(p.combo("cb_markerQuality")->isHidden());
    }

    // Bodies of the hovrik and digisense types offer only tt_std even at 1.12, where the standard
    // body gets all four types.
    void handHeldBodiesNeverGetFiveDofTypes()
    {
        Page p;
        QVERIFY(p.f.connect());
        // One body of each type; the two bodies made in the loop are expected at body list indexes
        // 1 and 2.
        setBodyTypes(p.f.sim, {{"standard", "Standard", 1}, {"hovrik", "Device", 1}, {"digisense", "Hand", 1}});
        for (const char *type : {"hovrik", "digisense"}) {
            SimBody body;
            body.type = type;
            setBody(p.f.sim, body);
        }
        p.f.setProtocol(1, 12);
        p.dlg.reset(new BodyCalibrationDlg(p.f.io.get(), &p.f.mainWindow, &p.f.versions));
        p.custom = p.dlg->customPage();
        p.custom->refresh();
        QCOMPARE(p.combo("cb_type")->count(), 4);
        for (int index : {1, 2}) {
            p.combo("comboBox_bodies")->setCurrentIndex(index);
            QCOMPARE(comboEntries(p.combo("cb_type")), QStringList{"*standard|tt_std"});
        }
    }

    // Each controller value with the entry expected to be shown, at protocol 1.10, where the list
    // is visible.
    void markerQualityBelow111_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("entry");
        QTest::newRow("0.5") << "0.5" << "normal quality";
        QTest::newRow("0.005") << "0.005" << "any quality";
        QTest::newRow("0.7") << "0.7" << "high quality";
    }
    void markerQualityBelow111()
    {
        QFETCH(QString, value);
        Page p;
        QVERIFY(p.f.connect());
        p.f.sim.setParameter("rigidlearn marker_min_quality", value);
        p.f.setProtocol(1, 10);
        p.dlg.reset(new BodyCalibrationDlg(p.f.io.get(), &p.f.mainWindow, &p.f.versions));
        p.custom = p.dlg->customPage();
        p.custom->refresh();
        QVERIFY(!p.combo("cb_markerQuality")->isHidden());
        QTEST(p.combo("cb_markerQuality")->currentText(), "entry");
    }

    // The picture follows the target type and the coordinate. tt_std with due_to_room shows
    // :/images/due_to_room.png, tt_5dof_cyl with cootype_y shows
    // :/images/tt_5dof_cyl_cootype_y.png, and tt_5dof with due_to_body shows nothing.
    void pictureOfTheChoice_data()
    {
        QTest::addColumn<QString>("bodyType");
        QTest::addColumn<QString>("coordinate");
        QTest::addColumn<QString>("picture");
        QTest::newRow("tt_std") << "tt_std" << "due_to_room" << ":/images/due_to_room.png";
        QTest::newRow("5dof cylinder") << "tt_5dof_cyl" << "cootype_y" << ":/images/tt_5dof_cyl_cootype_y.png";
        QTest::newRow("no such picture") << "tt_5dof" << "due_to_body" << "";
    }
    void pictureOfTheChoice()
    {
        QFETCH(QString, bodyType);
        QFETCH(QString, coordinate);
        QFETCH(QString, picture);
        Page p;
        QVERIFY(p.f.connect());
        // A list of its own, so cootype_y is among the coordinate choices.
        setCoordinateTypes(p.f.sim, {{"due_to_body", "due to body"}, {"due_to_room", "due to room - zero in marker"},
                                     {"cootype_y", "along y"}});
        p.f.sim.setParameter("rigidlearn coordinate_type", coordinate);
        p.f.sim.setParameter("body target_type standard b01", bodyType);
        p.dlg.reset(new BodyCalibrationDlg(p.f.io.get(), &p.f.mainWindow, &p.f.versions));
        p.custom = p.dlg->customPage();
        p.custom->setConfigLocked(true); // keeps the controller's choices as they are
        p.custom->refresh();
        const QPixmap shown = p.child<QLabel>("label")->pixmap(Qt::ReturnByValue);
        if (picture.isEmpty()) {
            QVERIFY(shown.isNull());
        } else {
            QVERIFY(!shown.isNull());
            QCOMPARE(shown.toImage(), QPixmap(picture).toImage());
        }
    }

    // Locked, the body list and Calibrate are disabled, and changing the choices and refreshing
    // still reads but never writes a rigidlearn setting.
    void lockedConfigurationSendsNoSettings()
    {
        Page p;
        QVERIFY(p.open(12, true));
        QVERIFY(!p.combo("comboBox_bodies")->isEnabled());
        QVERIFY(!p.child<QPushButton>("pb_calibrate")->isEnabled());
        p.combo("comboBox_bodies")->setCurrentIndex(1);
        p.combo("cb_type")->setCurrentIndex(2);
        p.combo("cb_coordinate")->setCurrentIndex(1);
        p.custom->refresh();
        // Reads did happen, so the check on writes is not vacuous.
        QVERIFY(!p.f.commands().isEmpty());
        for (const QString &c : p.f.changes())
            QVERIFY2(!c.startsWith("set rigidlearn"), qPrintable(c));
    }

    // Checking re-calibration writes the type at once, disables the type and coordinate lists and
    // shows the text page; unchecking restores the lists and page 0.
    void recalibrationShowsTheTextPage()
    {
        Page p;
        QVERIFY(p.open());
        auto *recalibration = p.child<QCheckBox>("cb_recalibration");
        QVERIFY(recalibration->isEnabled());
        recalibration->click();
        QVERIFY(p.f.changes().contains("set rigidlearn type recalibration"));
        QVERIFY(!p.combo("cb_type")->isEnabled());
        QVERIFY(!p.combo("cb_coordinate")->isEnabled());
        QCOMPARE(p.child<QStackedWidget>("stackedWidget")->currentIndex(), 1);
        recalibration->click();
        QVERIFY(p.combo("cb_type")->isEnabled());
        QCOMPARE(p.child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    }

    // A type whose name, description or count cannot be read is left out;
    // the other types' bodies stay.
    void unreadableBodyTypeIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("read");
        // Each row is the exact command whose reply is turned into an error.
        QTest::newRow("name") << QByteArray("milvor2 get body type t02");
        QTest::newRow("description") << QByteArray("milvor2 get body type_desc hovrik");
        QTest::newRow("count") << QByteArray("milvor2 get body number_of_bodies hovrik");
    }
    void unreadableBodyTypeIsLeftOut()
    {
        QFETCH(QByteArray, read);
        Page p;
        QVERIFY(p.f.connect());
        setBodyTypes(p.f.sim, {{"standard", "Standard", 1}, {"hovrik", "Device", 1}});
        SimBody device;
        device.type = "hovrik";
        setBody(p.f.sim, device);
        p.f.sim.overrideReply(read, "milvor2 err -2 \"unknown parameter\"");
        p.dlg.reset(new BodyCalibrationDlg(p.f.io.get(), &p.f.mainWindow, &p.f.versions));
        p.custom = p.dlg->customPage();
        p.custom->refresh();
        // Only the standard body remains.
        QCOMPARE(comboEntries(p.combo("comboBox_bodies")), QStringList{"*Pointer (Standard 01)|standard b01"});
    }

    // The count is still asked for, but no hint with a count appears.
    void unreadableMarkerCountShowsNoCount()
    {
        Page p;
        QVERIFY(p.open());
        p.f.sim.overrideReply("milvor2 get status number_of_marker", "milvor2 err -2 \"unknown parameter\"");
        ModalScript script;
        const QStringList hints = calibrate(p, "pushButton_3", script);
        QVERIFY(p.f.commands().contains("get status number_of_marker"));
        QCOMPARE(hints.filter("detected markers"), QStringList());
    }

    // A type with zero bodies leaves nothing to choose, so the page shows a red notice and
    // disables Calibrate.
    void noBodiesDisablesThePage()
    {
        Page p;
        QVERIFY(p.f.connect());
        setBodyTypes(p.f.sim, {{"standard", "Standard", 0}});
        p.dlg.reset(new BodyCalibrationDlg(p.f.io.get(), &p.f.mainWindow, &p.f.versions));
        p.custom = p.dlg->customPage();
        p.custom->refresh();
        QCOMPARE(p.child<QLabel>("label_error")->text(), QString("<b><font color=red>No bodies available!</font></b>"));
        QVERIFY(!p.child<QPushButton>("pb_calibrate")->isEnabled());
    }
};

MILVOR2_TEST_MAIN(TestCustomBodyCalibration)
#include "tst_custombodycalibration.moc"
