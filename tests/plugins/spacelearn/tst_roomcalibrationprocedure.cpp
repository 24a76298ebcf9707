/*
 * Drives the room calibration dialog end to end against the simulated controller in Fixture,
 * checking the commands sent, the events logged and the log file written. Each test queues
 * Operator steps in the order the modal windows should appear: the calibration dialog, then the
 * progress dialog, then the result dialog or a message box. Each step gets the modal that is shown
 * and returns false when it is not the one it waits for. update_and_exec runs the whole sequence,
 * and op.done() afterwards confirms every queued step was used.
 */
#include "roomcalibrationdialog.h"
#include "roomcalibrationprogressdlg.h"
#include "roomcalibrationresultdlg.h"
#include "spacelearntestkit.h"
#include "testmain.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QProcess>
#include <QTableWidget>

using namespace SpacelearnTest;

namespace {

// The same path the calibration writes its log to; init deletes it before each test, so every
// count and existence check sees only the current run.
QString logPath()
{
    return QDir::homePath() + "/.OXA/Milvor2/spacelearn_out.txt";
}

// Counts newline characters, so a last line without one is not counted; a missing or unreadable
// file gives 0, the same as an empty one.
int logLines()
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().count('\n');
}

// The commands from the first one that starts with head on.
QStringList from(const QStringList &commands, const QString &head)
{
    // Returns the suffix from the first match, e.g. {a, b, c} with head "b" gives {b, c}; no match
    // gives an empty list, which callers read as "never sent".
    for (int i = 0; i < commands.size(); ++i)
        if (commands.at(i).startsWith(head))
            return commands.mid(i);
    return QStringList();
}

// The dialog's step: optionally prepare it, then press "Calibrate".
Operator::Step calibrate(RoomCalibrationDialog &dlg, std::function<void()> prepare = nullptr)
{
    // dlg is captured by reference, so the dialog must outlive the operator run. Any other modal
    // returns false without acting, and prepare runs only once the dialog is up, right before the
    // press.
    return [&dlg, prepare](QWidget *modal) {
        if (modal != &dlg)
            return false;
        if (prepare)
            prepare();
        return Operator::press(modal, "Calibrate");
    };
}

// Only recognises the progress dialog and presses nothing, so the run has to end on its own.
Operator::Step runShown()
{
    return [](QWidget *modal) { return qobject_cast<CalibrationProgressDlg *>(modal) != nullptr; };
}

Operator::Step result(const QString &button)
{
    return [button](QWidget *modal) {
        // The && keeps press from being tried on any modal other than the result dialog.
        return qobject_cast<RoomCalibrationResultDlg *>(modal) && Operator::press(modal, button);
    };
}

}

class TestRoomCalibrationProcedure : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Short polling keeps the runs quick, and the folder is created so the calibration has
        // somewhere to write its log.
        CalibrationProgressDlg::setPollIntervalMs(20);
        QDir().mkpath(QDir::homePath() + "/.OXA/Milvor2");
        QFile::remove(logPath());
    }

    void acceptedCalibration_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<QStringList>("durationCommands");
        // A negative duration marks a value the controller already holds: -400 sets the controller
        // to 400.0 and only checks that the spin box shows it, so nothing but the get is expected.
        QTest::newRow("default duration") << 30.0 << QStringList{"milvor2 get spacelearn duration"};
        QTest::newRow("45 s") << 45.0
                              << QStringList{"milvor2 get spacelearn duration", "milvor2 set spacelearn duration 45.0"};
        // Beyond what the operator may type, and never edited: not sent back.
        QTest::newRow("controller's 400 s untouched") << -400.0 << QStringList{"milvor2 get spacelearn duration"};
    }
    // The settings in the controller's order, the run, the result, the log
    // and the acceptance last.
    void acceptedCalibration()
    {
        QFETCH(double, duration);
        QFETCH(QStringList, durationCommands);
        Fixture f;
        QVERIFY(f.start());
        // For -400 this sets "400.0", since QString::number with 'f' and 1 keeps one decimal.
        if (duration < 0)
            f.sim.setParameter("spacelearn duration", QString::number(-duration, 'f', 1));
        BackendVersions v = versions();
        RoomCalibrationDialog dlg(f.io.get(), nullptr, &v);
        Operator op;
        op.then(calibrate(dlg, [&] {
            if (duration >= 0)
                child<QDoubleSpinBox>(&dlg, "doubleSpinBox_duration")->setValue(duration);
            else
                QCOMPARE(child<QDoubleSpinBox>(&dlg, "doubleSpinBox_duration")->value(), -duration);
            // Clearing just before Calibrate is pressed drops the commands recorded while the
            // dialog opened, so the prefix checked below starts with what Calibrate sends.
            f.sim.clearReceived();
        }));
        op.then(runShown());
        op.then(result("OK"));
        // 1 means the result dialog was accepted with OK and the whole run went through.
        QCOMPARE(dlg.update_and_exec(), 1);
        QVERIFY(op.done());

        const QStringList commands = f.commands();
        // The expected opening is the row's duration commands followed by the wand settings in
        // this fixed order.
        const QStringList settings = (durationCommands + QStringList{
            "milvor2 set spacelearn type wand", "milvor2 set spacelearn angle 384.000 225.000 114.000",
            "milvor2 set spacelearn wand_length 410.000", "milvor2 set spacelearn marker_min_quality 0.30",
            "milvor2 set spacelearn coordinate_type normal"});
        // Compares only the first settings.size() commands; the later ones are checked piece by
        // piece below.
        QCOMPARE(commands.mid(0, settings.size()), settings);
        QVERIFY(from(commands, "milvor2 cal room start").size() > 0);
        const QStringList tail = from(commands, "milvor2 spacelearn accept_new_calibration");
        // After acceptance the only further command is reading last_date.
        QCOMPARE(tail, (QStringList{"milvor2 spacelearn accept_new_calibration", "milvor2 get spacelearn last_date"}));
        QVERIFY(commands.indexOf("milvor2 get spacelearn new c04") < commands.indexOf(tail.first()));
        // Once the room calibration has started, tracking must not be started.
        QVERIFY(!from(commands, "milvor2 cal room start").contains("milvor2 tracking start"));
        QCOMPARE(f.events.texts(), (QStringList{"calibration started", "calibration accepted"}));
        // The controller took the new calibration.
        QCOMPARE(simRoomCameras(f.sim, "cfg01").at(3).room, simRoomCalibration(4, 2));

        // The log must hold exactly 12 lines for this run; because init deletes it, none come from
        // an earlier test.
        QCOMPARE(logLines(), 12);
#ifdef MILVOR2_PYTHON
        // Only when a Python interpreter is configured at build time: the checker gets the log
        // with these arguments and must exit with 0 within 30 s, and its output becomes the
        // failure message.
        QProcess check;
        check.start(MILVOR2_PYTHON, {MILVOR2_CHECK_LOG, logPath(), "4", f.sim.addressText()});
        QVERIFY(check.waitForFinished(30000));
        QVERIFY2(check.exitCode() == 0, check.readAll().constData());
#endif
    }

    void notEnoughStaticCameras_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("box");
        // The minimum comes first, then how many of c01..c04 are marked static. Both rows fall one
        // short, and the box text differs between a minimum of one and of more.
        QTest::newRow("3 of 2") << "3" << 2 << "At least 3 cameras must be static";
        QTest::newRow("1 of 0") << "1" << 0 << "At least one camera must be static";
    }
    // A re-calibration stops before anything but the duration was sent.
    void notEnoughStaticCameras()
    {
        QFETCH(QString, minimum);
        QFETCH(int, checked);
        QFETCH(QString, box);
        Fixture f;
        QVERIFY(f.start());
        f.sim.setParameter("spacelearn type", "wand_no_angle");
        f.sim.setParameter("spacelearn fixed_camera_min_number", minimum);
        // arg(c, 2, 10, '0') pads to two digits, giving c01 to c04. Cameras up to checked get yes
        // and the rest no, e.g. checked 2 gives yes, yes, no, no.
        for (int c = 1; c <= 4; ++c)
            f.sim.setParameter(QString("spacelearn fixed_camera c%1").arg(c, 2, 10, QChar('0')), c <= checked ? "yes" : "no");
        BackendVersions v = versions();
        RoomCalibrationDialog dlg(f.io.get(), nullptr, &v);
        Operator op;
        // The check fails before any run, so after the box the calibration dialog appears again
        // and is left with Exit.
        op.then(calibrate(dlg, [&] { f.sim.clearReceived(); }));
        op.then(op.answerBox("OK"));
        op.then([](QWidget *modal) { return qobject_cast<RoomCalibrationDialog *>(modal) && Operator::press(modal, "Exit"); });
        dlg.update_and_exec();
        QVERIFY(op.done());
        QCOMPARE(op.boxTitles, QStringList{"Milvor2"});
        QCOMPARE(op.boxTexts, QStringList{box});
        // Only the two reads come first; the filter below ensures that no set command of any kind
        // followed.
        QCOMPARE(f.commands().mid(0, 2),
                 (QStringList{"milvor2 get spacelearn duration", "milvor2 get spacelearn fixed_camera_min_number"}));
        QVERIFY(f.commands().filter("milvor2 set").isEmpty());
    }

    // The table's choice goes to the controller; on a ZENTIQ cameras 1 and 2.
    void staticCamerasSent_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("fixed");
        // Without a model the table's four values are sent, with c02 as no because the controller
        // holds no for it; a ZENTIQ model sends yes for c01 and c02 only.
        QTest::newRow("table") << QString() << QStringList{"milvor2 set spacelearn fixed_camera c01 yes",
                                                           "milvor2 set spacelearn fixed_camera c02 no",
                                                           "milvor2 set spacelearn fixed_camera c03 yes",
                                                           "milvor2 set spacelearn fixed_camera c04 yes"};
        QTest::newRow("ZENTIQ") << "ZENTIQ" << QStringList{"milvor2 set spacelearn fixed_camera c01 yes",
                                                           "milvor2 set spacelearn fixed_camera c02 yes"};
    }
    void staticCamerasSent()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, fixed);
        Fixture f;
        QVERIFY(f.start());
        f.sim.setParameter("spacelearn type", "wand_no_angle");
        f.sim.setParameter("spacelearn fixed_camera c02", "no");
        BackendVersions v = versions(18, model);
        RoomCalibrationDialog dlg(f.io.get(), nullptr, &v);
        Operator op;
        op.then(calibrate(dlg, [&] { f.sim.clearReceived(); }));
        op.then(runShown());
        op.then(result("OK"));
        QCOMPARE(dlg.update_and_exec(), 1);
        const QStringList commands = f.commands();
        QCOMPARE(commands.filter("fixed_camera c"), fixed);
        // The type is set before any fixed camera flag.
        QVERIFY(commands.indexOf("milvor2 set spacelearn type wand_no_angle") < commands.indexOf(fixed.first()));
    }

    void runWithoutAcceptance_data()
    {
        QTest::addColumn<bool>("cancelRun");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled run") << true << "calibration canceled";
        QTest::newRow("discarded result") << false << "calibration discarded";
    }
    // The dialog opens again, the measurement runs again, nothing is taken.
    void runWithoutAcceptance()
    {
        QFETCH(bool, cancelRun);
        QFETCH(QString, message);
        Fixture f;
        // A 60 s run leaves time to press Cancel while it is running; a 200 ms run ends and
        // reaches the result dialog, where Cancel discards the result.
        QVERIFY(f.start(defaultSpacelearnScript(), quickRoomRun(cancelRun ? 60000 : 200)));
        BackendVersions v = versions();
        RoomCalibrationDialog dlg(f.io.get(), nullptr, &v);
        QString statusWhenShownAgain;
        Operator op;
        op.then(calibrate(dlg));
        if (cancelRun)
            op.then([](QWidget *modal) { return qobject_cast<CalibrationProgressDlg *>(modal) && Operator::press(modal, "Cancel"); });
        else {
            op.then(runShown());
            op.then(result("Cancel"));
        }
        // Records the controller's status at the moment the dialog comes back, before Exit is
        // pressed.
        op.then([&](QWidget *modal) {
            if (modal != &dlg)
                return false;
            statusWhenShownAgain = f.sim.status();
            return Operator::press(modal, "Exit");
        });
        // 0 means nothing was accepted and the dialog ended through Exit.
        QCOMPARE(dlg.update_and_exec(), 0);
        QVERIFY(op.done());
        QCOMPARE(statusWhenShownAgain, QString("mea"));
        QCOMPARE(f.events.texts(), (QStringList{"calibration started", message}));
        QVERIFY(!f.commands().contains("milvor2 spacelearn accept_new_calibration"));
        // No log is written for a run that was not accepted.
        QVERIFY(!QFile::exists(logPath()));
        // Exit stops the measurement the dialog kept running.
        QCOMPARE(f.commands().last(), QString("milvor2 tracking stop"));
    }
};

MILVOR2_TEST_MAIN(TestRoomCalibrationProcedure)
#include "tst_roomcalibrationprocedure.moc"
