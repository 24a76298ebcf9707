/*
 * Tests the calibration progress dialog against a simulated controller: first the helpers that
 * read the controller's reply texts, then whole runs driven through runCalibration. Each run test
 * makes a Fixture that installs a scripted calibration into the simulator and connects. It builds
 * the dialog on that connection and attaches an Operator that answers each modal window the run
 * opens. The Operator records countdown seconds, step texts, message boxes and copies of the
 * simulator's command log as they appear, and the test compares them and the final log once
 * runCalibration returns. init sets the countdown tick and dialog poll intervals before every test
 * function, so countdowns wait for the operator and polling is quick.
 */
#include "calibrationprogressdlg.h"
#include "calibrationreplies.h"
#include "countdowndlg.h"
#include "modalanswerer.h"
#include "simcalibration.h"
#include "simconnection.h"
#include "testmain.h"
#include "testvalues.h"
#include "textfit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLCDNumber>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The one read the connection interleaves with calibration and tracking commands;
// withoutStatusReads drops exactly this string and nothing else.
const char StatusRead[] = "milvor2 get status active";

// The connection reads "status active" around every calibration and tracking
// command; tails of the command list are compared without those reads.
QStringList withoutStatusReads(const QStringList &commands)
{
    // The remaining commands keep their order, so indexOf comparisons on the filtered list still
    // tell which command came first.
    QStringList out;
    for (const QString &c : commands)
        if (c != QLatin1String(StatusRead))
            out << c;
    return out;
}

// Looks a widget up by objectName; qFatal ends the whole test program, so a renamed widget in the
// dialog's form stops every later test, not just the current one.
template <typename W>
W *child(QWidget &parent, const char *name)
{
    W *w = parent.findChild<W *>(name);
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// Fills one scripted step: the pause text is what the controller answers to step_pause (for
// example "yes 4"), and the description carries its quotes as the controller's reply does; the
// dialog shows it without them.
SimCalibrationStep step(const QString &pause, const QString &description, int runMs = 200,
                        const QString &duration = "10.0")
{
    SimCalibrationStep s;
    s.pause = pause;
    s.description = description;
    s.runMs = runMs;
    s.duration = duration;
    return s;
}

// Bundles a calibration type for the simulator script; the description is passed quoted, as for
// steps.
SimCalibrationType calibration(const QString &name, const QString &description, const QList<SimCalibrationStep> &steps)
{
    SimCalibrationType t;
    t.name = name;
    t.description = description;
    t.steps = steps;
    return t;
}

// What the operator does while a calibration runs: answers every countdown
// (remembering the seconds it opened with), confirms message boxes and
// lets a test act on the open progress dialog.
//
// The answerer's poll only notices the shown window; what the operator does
// there runs afterwards from the event loop. An action may turn the event
// loop (a screenshot does), and the dialog's own poll may then open a
// countdown: run inside the poll, that countdown would wait for an answer
// from the very poll it blocks.
class Operator : public QObject
{
public:
    Operator(ControllerSim &sim, CalibrationProgressDlg &dlg) : m_sim(sim), m_dlg(dlg)
    {
        // The answerer can report the same open window on many of its polls, so look has to
        // tolerate being called again for a window it already handles.
        m_answerer.whileOpen([this](QWidget *modal) { look(modal); });
        // With a 5 ms period there are about two looks per 10 ms dialog poll;
        // cancelledStepCountdownStopsPolling relies on that ratio, 40 looks being about 20 poll
        // intervals.
        m_answerer.setPeriodMs(5);
        // The 20 s limit in look counts from here, and every test makes its Operator just before
        // calling runCalibration.
        m_clock.start();
    }

    // Picks the button text to click on the countdown with this zero-based index; for example,
    // answering "Start now" for index 0 and "Cancel" otherwise starts the run and cancels the next
    // pause.
    std::function<QString(int index)> countdownAnswer = [](int) { return QString("Start now"); };
    // Called each time act finds the progress dialog itself as the modal window, which happens
    // over and over during a run, so tests keep flags for things they want done only once.
    std::function<void(CalibrationProgressDlg &)> onProgress;

    // Seconds on each countdown's LCD at the moment the operator handles it, one entry per
    // countdown in the order they opened.
    QList<int> countdowns;
    QStringList stepDescAtCountdown;
    // A full copy of the simulator's command log per countdown; the size of the last copy marks
    // where the commands sent after that countdown begin.
    QList<QStringList> commandsAtCountdown;
    QStringList boxTitles;
    QStringList boxTexts;
    // Overwritten at every message box, so only the log at the latest box is kept.
    QStringList commandsAtBox;
    bool progressShown = false;

private:
    // Only notices the window and schedules the action; everything that reads or clicks the window
    // happens later in act.
    void look(QWidget *modal)
    {
        // A run that never ends fails its test instead of the whole program.
        if (m_clock.elapsed() > 20000) {
            // The failure is reported once; on later polls any modal QDialog is still closed with
            // result 0 so runCalibration can return.
            if (!m_gaveUp)
                QTest::qFail("the calibration run did not end", __FILE__, __LINE__);
            m_gaveUp = true;
            if (auto dialog = qobject_cast<QDialog *>(modal))
                dialog->done(0);
            return;
        }
        // One action for a window at a time; the window may be gone by then.
        if (m_acting.contains(modal) || modal->property("answered").toBool())
            return;
        m_acting.append(modal);
        // QPointer turns null if the window is deleted before the queued action runs.
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, this, [this, target] {
            // Removed before acting, so the progress dialog, which is never marked answered, can
            // be queued again by the next poll; this is why onProgress runs repeatedly.
            m_acting.removeAll(target);
            // A window closed between the poll and the event loop gets no action.
            if (target && target->isVisible())
                act(target);
        });
    }

    void act(QWidget *modal)
    {
        if (auto countdown = qobject_cast<CountdownDlg *>(modal)) {
            // Marked first, because clicking the answer button below can turn the event loop and
            // let another poll see this countdown.
            countdown->setProperty("answered", true);
            countdowns << child<QLCDNumber>(*countdown, "lcdNumber")->intValue();
            // Reads the progress dialog's step label, not the countdown's, to show which step the
            // run had reached when the countdown opened.
            stepDescAtCountdown << child<QLabel>(m_dlg, "label_step_desc")->text();
            commandsAtCountdown << m_sim.commands();
            // The index handed to countdownAnswer is zero-based: the first countdown gets 0.
            const QString answer = countdownAnswer(countdowns.size() - 1);
            // Clicks each button whose text equals the answer; if none matches, nothing is clicked
            // and the countdown stays open until the 20 s limit in look closes it.
            for (QPushButton *b : countdown->findChildren<QPushButton *>())
                if (b->text() == answer)
                    b->click();
        } else if (auto box = qobject_cast<QMessageBox *>(modal)) {
            box->setProperty("answered", true);
            boxTitles << box->windowTitle();
            boxTexts << box->text();
            commandsAtBox = m_sim.commands();
            // Recording happens before the click, so commandsAtBox holds the log as it stood while
            // the box was shown.
            box->button(QMessageBox::Ok)->click();
        } else if (modal == &m_dlg) {
            progressShown = true;
            if (onProgress)
                onProgress(m_dlg);
        }
    }

    ControllerSim &m_sim;
    CalibrationProgressDlg &m_dlg;
    ModalAnswerer m_answerer;
    QElapsedTimer m_clock;
    QList<QPointer<QWidget>> m_acting;
    bool m_gaveUp = false;
};

// Uses the SimConnection members sim, io, versions, boxes and events that the tests read.
struct Fixture : SimConnection
{
    bool start(const QList<SimCalibrationType> &types)
    {
        // The script is installed before connecting; the return value is connect's, which each
        // test checks with QVERIFY.
        installCalibration(sim, SimCalibrationScript{types});
        return connect();
    }
};

SimCalibrationType bodyCalibration(int runMs = 200)
{
    // A single step with pause "no 5", so no countdown opens before the start.
    return calibration("body", "\"Custom body calibration\"", {step("no 5", "\"Move the body\"", runMs)});
}

// Finger calibration: the controller holds "pause 2" until the front end
// starts the second step.
SimCalibrationType fingerCalibration(const QString &pause1 = "yes 4", const QString &pause2 = "yes 0")
{
    // The default "yes 0" before step 2 is read as 5 s, as the reply-text table expects for "0
    // means 5".
    SimCalibrationType t = calibration("digisense", "\"Finger calibration\"",
                                       {step(pause1, "\"Open the hand\"", 150), step(pause2, "\"Close the hand\"", 150)});
    // With the hold set, step 2 waits for the dialog's start_step command;
    // stepControlWithoutYesRunsOneStep clears it.
    t.holdBeforeNextStep = true;
    return t;
}

SimCalibrationType tipCalibration(int runMs = 200)
{
    // Two steps without pauses, so the only countdown in a plain run is the 5 s one at the step
    // change.
    return calibration("probekit", "\"Tip calibration\"",
                       {step("no 5", "\"Rotate the probe\"", runMs), step("no 5", "\"Tilt the probe\"", runMs)});
}

}

// Test functions without a _data partner run once; each _data function supplies the rows for the
// function of the same name.
class TestCalibrationProgressDlg : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, so these interval settings hold for each test.
    void init()
    {
        // Countdowns end only when the operator answers them.
        CountdownDlg::setTickIntervalMs(3600 * 1000);
        // A 10 ms poll keeps each simulated run short against the Operator's 20 s limit.
        CalibrationProgressDlg::setPollIntervalMs(10);
    }

    // Rows for stepPauseFromReplyLine: a "yes" reply gives its whole seconds, 7.9 giving 7; 0, a
    // missing number or a negative number give 5; anything past an hour gives 3600; "no" and an
    // error reply return false with 0 seconds.
    void readsTheControllersReplyTexts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("seconds");
        QTest::newRow("yes") << "milvor2 set cal step_pause digisense s01 yes 4" << true << 4;
        QTest::newRow("0 means 5") << "milvor2 set cal step_pause digisense s02 yes 0" << true << 5;
        QTest::newRow("no pause word") << "milvor2 set cal step_pause digisense s02 yes" << true << 5;
        QTest::newRow("fraction cut") << "milvor2 set cal step_pause digisense s01 yes 7.9" << true << 7;
        QTest::newRow("no") << "milvor2 set cal step_pause digisense s01 no 4" << false << 0;
        QTest::newRow("link broken") << "milvor2 err command_exec" << false << 0;
        QTest::newRow("beyond an hour") << "milvor2 set cal step_pause digisense s01 yes 99999999999" << true << 3600;
        QTest::newRow("negative means 5") << "milvor2 set cal step_pause digisense s01 yes -3" << true << 5;
    }

    // The value form feeds a countdown: huge or odd values end within an hour.
    void stepPauseValueIsBounded_data()
    {
        // For the bare value the table expects 0, not 5, for "nan" and for a negative number, and
        // 3600 for "1e10" and "inf".
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("seconds");
        QTest::newRow("plain") << "yes 7.9" << 7;
        QTest::newRow("1e10") << "yes 1e10" << 3600;
        QTest::newRow("inf") << "yes inf" << 3600;
        QTest::newRow("nan") << "yes nan" << 0;
        QTest::newRow("negative") << "yes -1e10" << 0;
        QTest::newRow("no") << "no 4" << 0;
    }

    void stepPauseValueIsBounded()
    {
        QFETCH(QString, value);
        QFETCH(int, seconds);
        // The helpers take plain char strings, so the row text is passed as Latin-1 bytes.
        QCOMPARE(CalibrationReplies::stepPauseSeconds(value.toLatin1().constData()), seconds);
    }

    void readsTheControllersReplyTexts()
    {
        QFETCH(QString, line);
        QFETCH(bool, yes);
        QFETCH(int, seconds);
        // got starts at 0, so rows expecting 0 pass whether the function writes 0 or leaves got
        // alone.
        int got = 0;
        QCOMPARE(CalibrationReplies::stepPauseFromReplyLine(line.toLatin1().constData(), &got), yes);
        QCOMPARE(got, seconds);
    }

    void errorTextIsTheQuotedPart_data()
    {
        // The expected text is the first quoted part only; an unclosed quote runs to the end of
        // the reply, and a reply without quotes gives an empty text.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("quoted") << "milvor2 set status err -12 \"Too few markers\" (c02) \"more\"" << "Too few markers";
        QTest::newRow("unclosed") << "milvor2 set status err -12 \"Too few markers" << "Too few markers";
        QTest::newRow("no quotes") << "milvor2 err command_exec" << "";
    }

    void errorTextIsTheQuotedPart()
    {
        QFETCH(QString, reply);
        QFETCH(QString, text);
        QCOMPARE(CalibrationReplies::quotedErrorText(reply.toLatin1().constData()), text);
    }

    void oneStepRunShowsProgressUntilFinished()
    {
        Fixture f;
        SimCalibrationType body = bodyCalibration(200);
        // Keeps the simulated run in its calculating phase for 600 ms, long enough for the
        // onProgress branch waiting for "calculating..." to run.
        body.calculateMs = 600;
        QVERIFY(f.start({body}));
        // The last argument switches on step control; these tests pass true only for the finger
        // calibration.
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, false);
        QSignalSpy progress(&dlg, &CalibrationProgressDlg::progress_changed);
        Operator op(f.sim, dlg);
        QString hintShown, infoAfterLateHint, descShown;
        bool stepPartsHidden = false, cancelShown = false, closeButton = false;
        // On the first look the test records the layout and sends a hint, which must show; once
        // "calculating..." shows, a second hint is sent and must not replace it.
        op.onProgress = [&](CalibrationProgressDlg &d) {
            QLabel *info = child<QLabel>(d, "label_info");
            if (descShown.isEmpty()) {
                descShown = child<QLabel>(d, "label_desc")->text();
                // A one-step run must hide the step bar, the step labels and the step description.
                stepPartsHidden = !child<QProgressBar>(d, "progressBar_step")->isVisible()
                                  && !child<QLabel>(d, "label")->isVisible()
                                  && !child<QLabel>(d, "label_progress_step")->isVisible()
                                  && !child<QLabel>(d, "label_step_desc")->isVisible();
                cancelShown = child<QPushButton>(d, "pb_cancel")->isVisible();
                closeButton = d.windowFlags() & Qt::WindowCloseButtonHint;
                d.show_custom_message("Hold the body still");
                hintShown = info->text();
            } else if (info->text() == "calculating..." && infoAfterLateHint.isEmpty()) {
                d.show_custom_message("too late");
                infoAfterLateHint = info->text();
            }
        };

        // A finished run returns 1; cancelled, refused or failed runs in the later tests return 0.
        QCOMPARE(dlg.runCalibration("body"), 1);

        QCOMPARE(descShown, QString("Custom body calibration"));
        QVERIFY(stepPartsHidden);
        QVERIFY(cancelShown);
        QVERIFY(closeButton);
        QCOMPARE(hintShown, QString("Hold the body still"));
        QCOMPARE(infoAfterLateHint, QString("calculating..."));
        QVERIFY(op.countdowns.isEmpty());
        // The run begins by reading the type description, the step count and the first step's
        // pause, then reads status twice before sending the start and reading it once more.
        QCOMPARE(f.sim.commands().mid(0, 7),
                 QStringList({"milvor2 get cal type_desc body", "milvor2 get cal number_of_steps body",
                              "milvor2 get cal step_pause body s01", StatusRead, StatusRead,
                              "milvor2 cal body start", StatusRead}));
        // A run that ends on its own sends no stop.
        QVERIFY(!f.sim.commands().contains("milvor2 cal body stop"));
        QVERIFY(!progress.isEmpty());
        // Each progress_changed emission carries two fractions, both kept within 0 to 1; the last
        // overall value is exactly 1, shown as 100 on the overall bar.
        for (const QList<QVariant> &values : progress) {
            QVERIFY(values.at(0).toDouble() >= 0.0 && values.at(0).toDouble() <= 1.0);
            QVERIFY(values.at(1).toDouble() >= 0.0 && values.at(1).toDouble() <= 1.0);
        }
        QCOMPARE(progress.last().at(0).toDouble(), 1.0);
        QCOMPARE(child<QProgressBar>(dlg, "progressBar_overall")->value(), 100);
        // The fixture's collected message boxes stay empty for a run without errors.
        QVERIFY(f.boxes.boxes().isEmpty());
    }

    // Every text shows whole while a run shows its progress and remaining
    // time, and in the countdown it opens: a one-step run, a two-step run
    // with the step parts and the countdown between the steps, and a
    // step-controlled run with the countdown before it starts.
    void textsShownWhole_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("countdown");
        QTest::newRow("one step") << "body" << false;
        QTest::newRow("two steps") << "probekit" << true;
        QTest::newRow("step control") << "digisense" << true;
    }

    void textsShownWhole()
    {
        QFETCH(QString, type);
        QFETCH(bool, countdown);
        Fixture f;
        // Picks the script by type name; anything other than "body" or "probekit" gets the finger
        // calibration.
        QVERIFY(f.start({type == "body" ? bodyCalibration() : type == "probekit" ? tipCalibration() : fingerCalibration()}));
        // Step control is on only for the finger calibration row.
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, type == "digisense");
        Operator op(f.sim, dlg);
        QStringList clipped;
        QStringList saved;
        op.countdownAnswer = [&](int index) {
            // countdownAnswer runs from act while the countdown is still shown, so the active
            // modal widget is that countdown; only the first one is checked and saved.
            QWidget *shown = QApplication::activeModalWidget();
            if (index == 0 && shown) {
                clipped << clippedTexts(shown);
                // Saving a screenshot turns the event loop; this is the case the Operator's
                // deferred actions exist for.
                if (saveScreenshot(shown, "calibrationprogress-" + type + "-countdown"))
                    saved << "countdown";
            }
            return QString("Start now");
        };
        op.onProgress = [&](CalibrationProgressDlg &d) {
            // Waits until the remaining-time label has text, so the screenshot includes it, and
            // stops after the first saved progress shot.
            if (saved.contains("progress") || child<QLabel>(d, "label_remaining_time")->text().isEmpty())
                return;
            clipped << clippedTexts(&d);
            if (saveScreenshot(&d, "calibrationprogress-" + type))
                saved << "progress";
        };
        QCOMPARE(dlg.runCalibration(type.toLatin1().constData()), 1);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved.contains("progress"));
        // A countdown screenshot must exist exactly for the rows whose run opens a countdown.
        QCOMPARE(saved.contains("countdown"), countdown);
    }

    void remainingTimeFromProtocol1_4_data()
    {
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<bool>("shown");
        // A patch of -1 stands for a version given without one; 1.3.9 is still below 1.4, so no
        // remaining time is shown.
        QTest::newRow("1.3") << VersionTriple(1, 3, -1) << false;
        QTest::newRow("1.3.9") << VersionTriple(1, 3, 9) << false;
        QTest::newRow("1.4") << VersionTriple(1, 4, -1) << true;
        QTest::newRow("2.0.0") << VersionTriple(2, 0, 0) << true;
    }

    void remainingTimeFromProtocol1_4()
    {
        QFETCH(VersionTriple, protocol);
        QFETCH(bool, shown);
        Fixture f;
        f.versions.protocolVersion = protocol;
        // With a 12.5 s duration the label may never show more than 12 seconds.
        SimCalibrationType body = calibration("body", "\"Body\"", {step("no 5", "\"Move\"", 300, "12.5")});
        QVERIFY(f.start({body}));
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, false);
        Operator op(f.sim, dlg);
        QStringList texts;
        op.onProgress = [&](CalibrationProgressDlg &d) { texts << child<QLabel>(d, "label_remaining_time")->text(); };
        QCOMPARE(dlg.runCalibration("body"), 1);

        QVERIFY(!texts.isEmpty());
        // The step duration is read only when the protocol allows the remaining time to show.
        QCOMPARE(f.sim.commands().contains("milvor2 get cal step_duration body s01"), shown);
        const QRegularExpression format("^remaining time: (\\d+) seconds$");
        for (const QString &text : texts) {
            if (!shown) {
                // Below 1.4 the label stays empty on every look.
                QCOMPARE(text, QString());
                continue;
            }
            if (text.isEmpty())
                continue; // before the first poll
            const QRegularExpressionMatch m = format.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            QVERIFY(m.captured(1).toInt() <= 12);
        }
        // The last look must still show the remaining-time text, so the label is not cleared
        // before the run ends.
        if (shown)
            QVERIFY(format.match(texts.last()).hasMatch());
    }

    void pauseBeforeTheFirstStep_data()
    {
        QTest::addColumn<QString>("pause");
        QTest::addColumn<QList<int>>("countdowns");
        // Before the first step "yes 0" opens no countdown, unlike the pause before step 2 in
        // stepControlRunsThePauseBeforeStep2, where "yes 0" gives 5 s.
        QTest::newRow("no") << "no 5" << QList<int>{};
        QTest::newRow("yes 7.9") << "yes 7.9" << QList<int>{7};
        QTest::newRow("yes 3") << "yes 3" << QList<int>{3};
        QTest::newRow("yes 0") << "yes 0" << QList<int>{};
    }

    void pauseBeforeTheFirstStep()
    {
        QFETCH(QString, pause);
        QFETCH(QList<int>, countdowns);
        Fixture f;
        QVERIFY(f.start({calibration("body", "\"Body\"", {step(pause, "\"Move\"", 100)})}));
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, false);
        Operator op(f.sim, dlg);
        QCOMPARE(dlg.runCalibration("body"), 1);
        QCOMPARE(op.countdowns, countdowns);
        // Every countdown before the first step opened before the start command was sent.
        for (const QStringList &before : op.commandsAtCountdown)
            QVERIFY(!before.contains("milvor2 cal body start"));
    }

    void cancelledFirstPauseStartsNothing()
    {
        Fixture f;
        QVERIFY(f.start({calibration("body", "\"Body\"", {step("yes 3", "\"Move\"")})}));
        // The controller is set to measuring, so a run that went on would send a tracking stop;
        // the exact command list shows nothing was sent after the pause read.
        f.sim.setStatus("mea");
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, false);
        Operator op(f.sim, dlg);
        op.countdownAnswer = [](int) { return QString("Cancel"); };
        QCOMPARE(dlg.runCalibration("body"), 0);
        QCOMPARE(op.countdowns, QList<int>{3});
        QVERIFY(!op.progressShown);
        QCOMPARE(f.sim.commands(),
                 QStringList({"milvor2 get cal type_desc body", "milvor2 get cal number_of_steps body",
                              "milvor2 get cal step_pause body s01"}));
    }

    void controllerStateBeforeTheStart_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("stopsMeasurement");
        // Waiting for sync refuses the run with result 0; measuring stops tracking first; idle and
        // error states start as usual.
        QTest::newRow("waiting for sync") << "wait" << 0 << false;
        QTest::newRow("measuring") << "mea" << 1 << true;
        QTest::newRow("idle") << "none" << 1 << false;
        QTest::newRow("error") << "err" << 1 << false;
    }

    void controllerStateBeforeTheStart()
    {
        QFETCH(QString, status);
        QFETCH(int, result);
        QFETCH(bool, stopsMeasurement);
        Fixture f;
        QVERIFY(f.start({bodyCalibration(100)}));
        f.sim.setStatus(status);
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, false);
        Operator op(f.sim, dlg);
        QCOMPARE(dlg.runCalibration("body"), result);

        const QStringList commands = withoutStatusReads(f.sim.commands());
        QCOMPARE(commands.contains("milvor2 tracking stop"), stopsMeasurement);
        if (stopsMeasurement)
            QVERIFY(commands.indexOf("milvor2 tracking stop") < commands.indexOf("milvor2 cal body start"));
        if (status == "wait") {
            QVERIFY(!commands.contains("milvor2 cal body start"));
            QVERIFY(!op.progressShown);
            // The refusal goes out as one event with this text and sender, and no progress dialog
            // is shown.
            QCOMPARE(f.events.texts(), QStringList{"cannot start calibration, waiting for sync signal"});
            QCOMPARE(f.events.messages().first().sender, QByteArray("Milvor2"));
            QCOMPARE(f.events.messages().first().type, 1);
        } else {
            QVERIFY(f.events.messages().isEmpty());
        }
    }

    void startNotAcknowledged_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("boxes");
        QTest::newRow("error reply") << QByteArray("milvor2 err -3 \"camera missing\"") << 1;
        // A reply of "ok " with a trailing blank still makes the run return 0, but without an
        // error box.
        QTest::newRow("ok with a trailing blank") << QByteArray("milvor2 ok ") << 0;
    }

    void startNotAcknowledged()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, boxes);
        Fixture f;
        QVERIFY(f.start({bodyCalibration()}));
        // The override replaces the reply to the start command once.
        f.sim.overrideReply("milvor2 cal body start", reply, 1);
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, false);
        Operator op(f.sim, dlg);
        QCOMPARE(dlg.runCalibration("body"), 0);
        QVERIFY(!op.progressShown);
        QCOMPARE(f.boxes.boxes().size(), boxes);
        if (boxes)
            QCOMPARE(f.boxes.boxes().first().title, QString("Command Error"));
        // Apart from status reads, the start command is the last one sent: nothing follows a start
        // that was not acknowledged.
        QCOMPARE(withoutStatusReads(f.sim.commands()).last(), QString("milvor2 cal body start"));
    }

    void errorEndsTheRun_data()
    {
        QTest::addColumn<bool>("stepControl");
        QTest::addColumn<QStringList>("afterError");
        QTest::newRow("activity") << false << QStringList{"milvor2 get status err"};
        QTest::newRow("step status")
            << true << QStringList{"milvor2 get status err", "milvor2 tracking start", "milvor2 tracking stop"};
    }

    void errorEndsTheRun()
    {
        QFETCH(bool, stepControl);
        QFETCH(QStringList, afterError);
        Fixture f;
        SimCalibrationType t = stepControl ? fingerCalibration() : bodyCalibration(100);
        // The run ends in an error whose reply holds a number, a quoted text and an extra part;
        // the box must show only the quoted text.
        t.ending = "err";
        t.error = "-12 \"Too few markers visible\" (camera c02)";
        QVERIFY(f.start({t}));
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, stepControl);
        Operator op(f.sim, dlg);
        QCOMPARE(dlg.runCalibration(t.name.toLatin1().constData()), 0);

        QCOMPARE(op.boxTitles, QStringList{"Calibration Error"});
        QCOMPARE(op.boxTexts, QStringList{"Too few markers visible"});
        // The connection adds its own reads when a measurement starts.
        QStringList runCommands;
        // Counts from the first error status read and keeps only tracking, calibration and
        // error-status commands, leaving out the reads the connection adds when a measurement
        // starts.
        for (const QString &c : op.commandsAtBox.mid(op.commandsAtBox.indexOf("milvor2 get status err")))
            if (c.startsWith("milvor2 tracking") || c.startsWith("milvor2 cal") || c.startsWith("milvor2 get status err"))
                runCommands << c;
        QCOMPARE(runCommands, afterError);
        // No command is sent after the error box appears.
        QCOMPARE(f.sim.commands(), op.commandsAtBox);
        // The error shows as a QMessageBox the Operator confirms, not through the fixture's box
        // collector.
        QVERIFY(f.boxes.boxes().isEmpty());
    }

    void stepControlRunsThePauseBeforeStep2_data()
    {
        QTest::addColumn<int>("pause1Ms");
        // With 80 ms the controller reports "pause 1" for a while, which gives at least one extra
        // 4 s countdown.
        QTest::newRow("controller without pause 1") << 0;
        QTest::newRow("controller reports pause 1") << 80;
    }

    void stepControlRunsThePauseBeforeStep2()
    {
        QFETCH(int, pause1Ms);
        Fixture f;
        SimCalibrationType finger = fingerCalibration("yes 4", "yes 0");
        finger.pause1Ms = pause1Ms;
        QVERIFY(f.start({finger}));
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, true);
        Operator op(f.sim, dlg);
        QString firstStepDesc, desc;
        bool stepBarShown = false, pause2Repeated = false;
        op.onProgress = [&](CalibrationProgressDlg &d) {
            if (firstStepDesc.isEmpty()) {
                firstStepDesc = child<QLabel>(d, "label_step_desc")->text();
                desc = child<QLabel>(d, "label_desc")->text();
                stepBarShown = child<QProgressBar>(d, "progressBar_step")->isVisible();
            }
            // Once step 2 runs, the controller reports "pause 2" twice more.
            if (!pause2Repeated && f.sim.commands().contains("milvor2 cal digisense start_step s02")) {
                pause2Repeated = true;
                // Makes the next two step_active replies report "pause 2" again after step 2 has
                // started; the assertions below check that this opens no new countdown and sends
                // no second start_step.
                f.sim.overrideReply("milvor2 get status step_active", "milvor2 set status step_active pause 2", 2);
            }
        };
        QCOMPARE(dlg.runCalibration("digisense"), 1);

        QCOMPARE(desc, QString("Finger calibration is a 2 step calibration."));
        QCOMPARE(firstStepDesc, QString("Open the hand"));
        QVERIFY(stepBarShown);
        // Before the start 4 s; 4 s again on every "pause 1"; the pause
        // before step 2 reads "yes 0", which means 5 s.
        QVERIFY(op.countdowns.size() >= (pause1Ms ? 3 : 2));
        if (!pause1Ms)
            QCOMPARE(op.countdowns.size(), 2);
        QCOMPARE(op.countdowns.first(), 4);
        QCOMPARE(op.countdowns.last(), 5);
        for (int i = 1; i < op.countdowns.size() - 1; ++i)
            QCOMPARE(op.countdowns.at(i), 4);
        QCOMPARE(op.stepDescAtCountdown.last(), QString("Close the hand"));
        // The last countdown opened before step 2 was started, with the step label already on step
        // 2.
        QVERIFY(!op.commandsAtCountdown.last().contains("milvor2 cal digisense start_step s02"));

        const QStringList commands = f.sim.commands();
        QVERIFY(commands.contains("milvor2 get cal step_pause digisense s01"));
        QVERIFY(commands.contains("milvor2 get cal step_pause digisense s02"));
        QCOMPARE(commands.count("milvor2 cal digisense start_step s02"), 1);
        QVERIFY(pause2Repeated);
        const int started = commands.indexOf("milvor2 cal digisense start_step s02");
        // Progress is read again after step 2 starts.
        QVERIFY(commands.indexOf("milvor2 get status progress", started) > started);
        QVERIFY(commands.contains("milvor2 get cal step_duration digisense s02"));
        QCOMPARE(child<QLabel>(dlg, "label_step_desc")->text(), QString("Close the hand"));
    }

    void stepControlWithoutYesRunsOneStep_data()
    {
        QTest::addColumn<QString>("pause1");
        QTest::addColumn<QString>("pause2");
        QTest::addColumn<bool>("readsStep2");
        QTest::addColumn<QList<int>>("countdowns");
        // The controller still moves on to its step 2: a one-step run gives
        // that the 5 s countdown of a step change.
        QTest::newRow("step 1 no") << "no 3" << "yes 3" << false << QList<int>{5};
        QTest::newRow("step 2 no") << "yes 3" << "no 3" << true << QList<int>{3, 5};
    }

    void stepControlWithoutYesRunsOneStep()
    {
        QFETCH(QString, pause1);
        QFETCH(QString, pause2);
        QFETCH(bool, readsStep2);
        QFETCH(QList<int>, countdowns);
        Fixture f;
        SimCalibrationType finger = fingerCalibration(pause1, pause2);
        // Without the hold the simulator moves on to step 2 by itself.
        finger.holdBeforeNextStep = false;
        QVERIFY(f.start({finger}));
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, true);
        Operator op(f.sim, dlg);
        bool stepPartsHidden = false;
        QString desc;
        op.onProgress = [&](CalibrationProgressDlg &d) {
            desc = child<QLabel>(d, "label_desc")->text();
            stepPartsHidden = !child<QProgressBar>(d, "progressBar_step")->isVisible()
                              && !child<QLabel>(d, "label_step_desc")->isVisible();
        };
        QCOMPARE(dlg.runCalibration("digisense"), 1);

        QCOMPARE(desc, QString("Finger calibration"));
        QVERIFY(stepPartsHidden);
        QCOMPARE(op.countdowns, countdowns);
        const QStringList commands = f.sim.commands();
        QVERIFY(commands.contains("milvor2 get cal step_pause digisense s01"));
        // The pause of step 2 is read only when step 1 answered "yes".
        QCOMPARE(commands.contains("milvor2 get cal step_pause digisense s02"), readsStep2);
        // A run that falls back to one step never reads step status nor sends start_step.
        QVERIFY(!commands.contains("milvor2 get status step_active"));
        QVERIFY(!commands.join('\n').contains("start_step"));
    }

    void stepChangeCountsDownOnce()
    {
        Fixture f;
        QVERIFY(f.start({tipCalibration(200)}));
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, false);
        Operator op(f.sim, dlg);
        QString firstStepDesc;
        bool stepWentBack = false;
        op.onProgress = [&](CalibrationProgressDlg &d) {
            if (firstStepDesc.isEmpty())
                firstStepDesc = child<QLabel>(d, "label_step_desc")->text();
            // After the change to step 2 the controller reports step 1 again.
            if (!stepWentBack && !op.countdowns.isEmpty()) {
                stepWentBack = true;
                f.sim.overrideReply("milvor2 get status step_progress", "milvor2 set status step_progress 1 0.500000", 3);
            }
        };
        QCOMPARE(dlg.runCalibration("probekit"), 1);

        QCOMPARE(child<QLabel>(dlg, "label_desc")->text(), QString("Tip calibration is a 2 step calibration."));
        QCOMPARE(firstStepDesc, QString("Rotate the probe"));
        QCOMPARE(op.countdowns, QList<int>{5});
        QCOMPARE(op.stepDescAtCountdown, QStringList{"Tilt the probe"});
        QVERIFY(stepWentBack);
        QCOMPARE(child<QLabel>(dlg, "label_step_desc")->text(), QString("Tilt the probe"));
        // The description of step 2 is read once, although the controller went back to step 1.
        QCOMPARE(f.sim.commands().count("milvor2 get cal step_desc probekit s02"), 1);
        QVERIFY(f.sim.commands().contains("milvor2 get cal step_duration probekit s02"));
    }

    void cancelledStepCountdownStopsPolling()
    {
        Fixture f;
        QVERIFY(f.start({tipCalibration(150)}));
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, false);
        Operator op(f.sim, dlg);
        op.countdownAnswer = [](int) { return QString("Cancel"); };
        int quietTicks = 0;
        int commandsAfterCancel = -1;
        int commandsWhenGivingUp = -1;
        op.onProgress = [&](CalibrationProgressDlg &d) {
            // Nothing happens until the step-change countdown has been cancelled.
            if (op.countdowns.isEmpty())
                return;
            if (commandsAfterCancel < 0)
                commandsAfterCancel = f.sim.commands().size();
            // 40 looks, about 20 poll intervals, before the operator gives up.
            if (++quietTicks == 40) {
                commandsWhenGivingUp = f.sim.commands().size();
                child<QPushButton>(d, "pb_cancel")->click();
            }
        };
        QCOMPARE(dlg.runCalibration("probekit"), 0);
        QCOMPARE(quietTicks, 40);
        // Between the first look after the cancel and the fortieth, the log did not grow: polling
        // stopped with the cancelled countdown.
        QCOMPARE(commandsWhenGivingUp, commandsAfterCancel);
        // The only command after that, status reads aside, is the stop, sent when the cancel
        // button is clicked.
        QCOMPARE(withoutStatusReads(f.sim.commands().mid(commandsAfterCancel)),
                 QStringList{"milvor2 cal probekit stop"});
    }

    void operatorCancels_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("close button") << "close";
        QTest::newRow("Escape") << "Escape";
    }

    void operatorCancels()
    {
        QFETCH(QString, how);
        Fixture f;
        // A 60 s step keeps the run going until the operator cancels.
        QVERIFY(f.start({bodyCalibration(60000)}));
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, false);
        Operator op(f.sim, dlg);
        int cancelledAt = -1;
        op.onProgress = [&](CalibrationProgressDlg &d) {
            // Cancels only after a progress read has been sent, so the calibration is known to be
            // running.
            if (cancelledAt >= 0 || !f.sim.commands().contains("milvor2 get status progress"))
                return;
            cancelledAt = f.sim.commands().size();
            if (how == "close")
                d.close();
            else if (how == "Escape")
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                child<QPushButton>(d, "pb_cancel")->click();
        };
        QCOMPARE(dlg.runCalibration("body"), 0);
        QVERIFY(cancelledAt >= 0);
        // Each way of cancelling sends exactly one stop and leaves the simulated controller idle.
        QCOMPARE(withoutStatusReads(f.sim.commands().mid(cancelledAt)), QStringList{"milvor2 cal body stop"});
        QCOMPARE(f.sim.status(), QString("none"));
    }

    // The mended path: a pause the operator cancels stops the calibration
    // that the controller holds in that pause.
    void cancelledPauseStopsTheCalibration_data()
    {
        QTest::addColumn<int>("pause1Ms");
        // With 60 s the controller stays in pause 1, so the second countdown shows pause 1's 4 s;
        // with 0 it reaches the 6 s pause before step 2.
        QTest::newRow("pause 1") << 60000;
        QTest::newRow("pause 2") << 0;
    }

    void cancelledPauseStopsTheCalibration()
    {
        QFETCH(int, pause1Ms);
        Fixture f;
        SimCalibrationType finger = fingerCalibration("yes 4", "yes 6");
        finger.pause1Ms = pause1Ms;
        QVERIFY(f.start({finger}));
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, true);
        Operator op(f.sim, dlg);
        op.countdownAnswer = [](int index) { return QString(index == 0 ? "Start now" : "Cancel"); };
        QCOMPARE(dlg.runCalibration("digisense"), 0);

        QCOMPARE(op.countdowns, QList<int>({4, pause1Ms ? 4 : 6}));
        // The size of the log copied at the last countdown marks the commands sent after it was
        // cancelled.
        const QStringList after = withoutStatusReads(f.sim.commands().mid(op.commandsAtCountdown.last().size()));
        QCOMPARE(after, QStringList{"milvor2 cal digisense stop"});
        QCOMPARE(f.sim.status(), QString("none"));
    }

    void reflexScanCannotBeInterrupted()
    {
        Fixture f;
        QVERIFY(f.start({calibration("reflex_scan", "\"Reflex scan\"", {step("no 5", "\"Scanning\"", 300)})}));
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &f.versions, false);
        Operator op(f.sim, dlg);
        int looks = 0;
        bool closeButton = true, cancelShown = true;
        QString desc;
        op.onProgress = [&](CalibrationProgressDlg &d) {
            if (++looks == 1) {
                closeButton = d.windowFlags() & Qt::WindowCloseButtonHint;
                cancelShown = child<QPushButton>(d, "pb_cancel")->isVisible();
                desc = child<QLabel>(d, "label_desc")->text();
                // On the first look Escape, the close event and reject are all tried; the run must
                // still finish with 1 and send no stop.
                QTest::keyClick(&d, Qt::Key_Escape);
                d.close();
                QMetaObject::invokeMethod(&d, "reject");
            }
        };
        QCOMPARE(dlg.runCalibration("reflex_scan"), 1);
        // More than one look shows the dialog stayed open after all three attempts.
        QVERIFY(looks > 1);
        QVERIFY(!closeButton);
        QVERIFY(!cancelShown);
        // The description gains a second line saying the run cannot be interrupted, and neither a
        // close button nor the cancel button is offered.
        QCOMPARE(desc, QString("Reflex scan\nCurrently this calibration cannot be interrupted!"));
        QVERIFY(!f.sim.commands().contains("milvor2 cal reflex_scan stop"));
    }
};

MILVOR2_TEST_MAIN(TestCalibrationProgressDlg)
#include "tst_calibrationprogressdlg.moc"
