/*
 * Runs one controller calibration as a modal dialog. runCalibration reads the type's description,
 * step count and pauses, may show a countdown, stops tracking, sends "cal <type> start" and then
 * executes the dialog while a timer polls the controller. Each tick goes either to step-controlled
 * polling or to plain activity polling. Both fill the progress bars and the remaining time, accept
 * the dialog on "none", and reject it with an error box on "err". Cancel, close and Escape go
 * through reject, which stops the run on the controller except for a reflex scan.
 * m_firstStep2Pause, m_currentStep and m_calculatingShown carry state from one tick to the next.
 */
#include "calibrationprogressdlg.h"

#include "controllercount.h"
#include "backendversions.h"
#include "busnames.h"
#include "calibrationreplies.h"
#include "countdowndlg.h"
#include "iomanager.h"
#include "ui_calibrationprogressdlg.h"

#include <QLayout>
#include <QMessageBox>

#include <cstring>

namespace {

// Shared by all dialogs and read in the constructor, so setPollIntervalMs affects only dialogs
// built after the call.
int s_pollIntervalMs = 200;

const char ReflexScan[] = "reflex_scan";

// The controller quotes its descriptions; the operator sees them without.
QString withoutDoubleQuotes(const char *text)
{
    return QString::fromLatin1(text).remove(QLatin1Char('"'));
}

int percent(double fraction)
{
    return saturatedInt(fraction * 100);
}

}

CalibrationProgressDlg::CalibrationProgressDlg(IOManager *io, QWidget *parent, BackendVersions *versions,
                                               bool stepControl)
    : QDialog(parent), ui(new Ui::CalibrationProgressDialog), m_io(io), m_versions(versions),
      m_stepControl(stepControl)
{
    ui->setupUi(this);
    ui->label_remaining_time->clear();
    m_pollTimer.setInterval(s_pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &CalibrationProgressDlg::update_cal_status);
}

CalibrationProgressDlg::~CalibrationProgressDlg()
{
    delete ui;
}

bool CalibrationProgressDlg::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // The dialog keeps its fixed size unless its texts need more (a larger
    // font, the big count of detected markers): then it grows, and stays so
    // for the run rather than jump back and forth.
    if (event->type() == QEvent::LayoutRequest && layout()) {
        const QSize needed = size().expandedTo(layout()->totalMinimumSize());
        if (needed != size())
            setFixedSize(needed);
    }
    return handled;
}

void CalibrationProgressDlg::setPollIntervalMs(int ms)
{
    s_pollIntervalMs = ms;
}

// Returns 1 only when the dialog is accepted. It returns 0 after a cancelled countdown, a
// controller waiting for sync, a failed start or a rejected run.
int CalibrationProgressDlg::runCalibration(const char *type)
{
    m_type = QByteArray(type);
    // Reset for each run so that "start_step s02" is sent at most once per run.
    m_firstStep2Pause = true;
    const char *t = m_type.constData();

    // A reflex scan gets no close button.
    if (m_type == ReflexScan)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    else
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    char typeDesc[IOManager::TextSize] = "";
    // A failed read gives an empty description, and a failed step count keeps the m_numberOfSteps
    // of before.
    if (m_io->getString(typeDesc, "cal type_desc %s", t) != 0)
        typeDesc[0] = '\0';
    int steps = 0;
    if (getCount(m_io, &steps, CountLimit::Ids, "cal number_of_steps %s", t) == 0)
        m_numberOfSteps = steps;

    char value[IOManager::TextSize] = "";
    if (m_io->getString(value, "cal step_pause %s s%02d", t, 1) != 0)
        value[0] = '\0';
    m_pauseBeforeStep1 = CalibrationReplies::stepPauseSeconds(value);

    // With two steps and step control, both pauses are read again from the raw replies. Any reply
    // that cannot be parsed drops the run to one step, so polling then goes through pollActivity.
    if (m_numberOfSteps == 2 && m_stepControl) {
        for (int step = 1; step <= 2; ++step) {
            char line[IOManager::TextSize] = "";
            m_io->sendCommand(line, "milvor2 get cal step_pause %s s%02d", t, step);
            int seconds = 0;
            if (!CalibrationReplies::stepPauseFromReplyLine(line, &seconds)) {
                m_numberOfSteps = 1;
                break;
            }
            (step == 1 ? m_pauseBeforeStep1 : m_pauseBeforeStep2) = seconds;
        }
    }

    // The pause before step 1 is counted down before the dialog opens. Cancelling it returns 0
    // without sending start.
    if (m_pauseBeforeStep1 != 0) {
        CountdownDlg countdown(parentWidget());
        countdown.startCountdown(QString(), m_pauseBeforeStep1);
        if (countdown.exec() == 0)
            return 0;
    }

    ui->label_info->clear();
    QString description = withoutDoubleQuotes(typeDesc);
    const bool oneStep = m_numberOfSteps == 1;
    ui->progressBar_step->setVisible(!oneStep);
    ui->label->setVisible(!oneStep);
    ui->label_progress_step->setVisible(!oneStep);
    if (!oneStep)
        description += QString(" is a %1 step calibration.").arg(m_numberOfSteps);
    if (m_type.contains(ReflexScan)) {
        ui->pb_cancel->hide();
        description += QString("\nCurrently this calibration cannot be interrupted!");
    }
    ui->label_desc->setText(description);

    if (m_numberOfSteps == 2) {
        ui->label_step_desc->show();
        showStepDescription(1);
    } else {
        ui->label_step_desc->hide();
    }

    ui->progressBar_overall->reset();
    ui->progressBar_step->reset();
    m_calculatingShown = false;

    char status[IOManager::TextSize] = "";
    if (m_io->getString(status, "status active") != 0)
        status[0] = '\0';
    // "wait" means the controller waits for a sync signal, so the run is not started. Any other
    // status except "none" or "err", including one that cannot be read, makes tracking stop first.
    if (std::strcmp(status, "wait") == 0) {
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                          "cannot start calibration, waiting for sync signal");
        return 0;
    }
    char reply[IOManager::TextSize] = "";
    if (std::strcmp(status, "none") != 0 && std::strcmp(status, "err") != 0)
        m_io->sendCommand(reply, "milvor2 tracking stop");

    // The timer is started before the start command, and is stopped again when the reply is not
    // "milvor2 ok".
    m_pollTimer.start();
    m_io->prepareNextCommand(false, 5000, false);
    reply[0] = '\0';
    if (m_io->sendCommand(reply, "milvor2 cal %s start", t) != 0 || std::strcmp(reply, "milvor2 ok") != 0) {
        m_pollTimer.stop();
        return 0;
    }
    return exec() == QDialog::Accepted ? 1 : 0;
}

void CalibrationProgressDlg::show_custom_message(QString msg)
{
    // Ignored while "calculating..." is shown; a pause of step 1 clears that state.
    if (!m_calculatingShown)
        ui->label_info->setText(msg);
}

void CalibrationProgressDlg::update_cal_status()
{
    // A tick is skipped while IOManager is busy; the next tick polls again.
    if (m_io->isBusy())
        return;
    if (m_numberOfSteps > 1 && m_stepControl)
        pollStepStatus();
    else
        pollActivity();
}

void CalibrationProgressDlg::pollStepStatus()
{
    char state[IOManager::TextSize] = "";
    if (m_io->getString(state, "status step_active") != 0)
        state[0] = '\0';
    const QByteArray s(state);

    // States that match no branch change nothing; the next tick polls again.
    if (s == "cal 1" || s == "cal 2") {
        int stepNumber = 0;
        readProgress(&stepNumber);
        updateRemainingTime();
    } else if (s == "pause 2") {
        // The timer stops during the countdown so that ticks do not run under it. Only the first
        // "pause 2" of a run counts down and starts step 2; later ticks in this state just restart
        // the timer.
        m_pollTimer.stop();
        m_currentStep = 2;
        showStepDescription(2);
        if (m_firstStep2Pause) {
            if (!runPauseCountdown(m_pauseBeforeStep2))
                return;
            m_firstStep2Pause = false;
            char reply[IOManager::TextSize] = "";
            m_io->sendCommand(reply, "milvor2 cal %s start_step s02", m_type.constData());
        }
        m_pollTimer.start();
    } else if (s == "pause 1") {
        m_pollTimer.stop();
        if (!runPauseCountdown(m_pauseBeforeStep1))
            return;
        m_calculatingShown = false;
        m_pollTimer.start();
    } else if (s == "none") {
        m_pollTimer.stop();
        accept();
    } else if (s == "err") {
        // The error text is read before tracking is started and stopped again, and shown after
        // that.
        m_pollTimer.stop();
        const QString error = readErrorText();
        char reply[IOManager::TextSize] = "";
        m_io->sendCommand(reply, "milvor2 tracking start");
        m_io->sendCommand(reply, "milvor2 tracking stop");
        showError(error);
        done(QDialog::Rejected);
    }
}

void CalibrationProgressDlg::pollActivity()
{
    char state[IOManager::TextSize] = "";
    if (m_io->getString(state, "status active") != 0)
        state[0] = '\0';
    const QByteArray s(state);

    if (s == "cal") {
        int stepNumber = 0;
        readProgress(&stepNumber);
        emit progress_changed(m_progress, m_stepProgress);
        updateRemainingTime();
        // At 100% of step 1 the text "calculating..." is shown once.
        if (stepNumber == 1) {
            if (!m_calculatingShown && percent(m_progress) == 100) {
                m_calculatingShown = true;
                ui->label_info->setText(tr("calculating..."));
            }
        } else if (stepNumber > m_currentStep) {
            // Advanced before the countdown opens: the ticks that run while
            // it is open must not start a second one.
            m_currentStep = stepNumber;
            showStepDescription(stepNumber);
            // Each later step gets its description and a 5 second countdown. Cancelling the
            // countdown only stops the timer.
            CountdownDlg countdown(parentWidget());
            countdown.startCountdown(QString(), 5);
            if (countdown.exec() == 0)
                m_pollTimer.stop();
        }
    } else if (s == "none") {
        m_pollTimer.stop();
        accept();
    } else if (s == "err") {
        m_pollTimer.stop();
        showError(readErrorText());
        done(QDialog::Rejected);
    }
}

// A value that cannot be read counts as 0. CalibrationReplies splits the step progress into the
// step number and its fraction.
void CalibrationProgressDlg::readProgress(int *stepNumber)
{
    double progress = 0.0;
    if (m_io->getDouble(&progress, "status progress") != 0)
        progress = 0.0;
    m_progress = progress;
    ui->progressBar_overall->setValue(percent(m_progress));

    char value[IOManager::TextSize] = "";
    if (m_io->getString(value, "status step_progress") != 0)
        value[0] = '\0';
    CalibrationReplies::parseStepProgress(value, stepNumber, &m_stepProgress);
    ui->progressBar_step->setValue(percent(m_stepProgress));
}

void CalibrationProgressDlg::updateRemainingTime()
{
    // Only from protocol 1.4 on. The remaining time is (1 − step progress) × step duration; for
    // example, 0.25 of a 40 s step gives 30 seconds.
    if (!m_versions || !(m_versions->protocolVersion >= VersionTriple(1, 4, -1)))
        return;
    double duration = 0.0;
    if (m_io->getDouble(&duration, "cal step_duration %s s%02d", m_type.constData(), m_currentStep) != 0)
        duration = 0.0;
    const int seconds = saturatedInt((1.0 - m_stepProgress) * duration);
    ui->label_remaining_time->setText(tr("remaining time: %1 seconds").arg(seconds));
}

void CalibrationProgressDlg::showStepDescription(int step)
{
    char desc[IOManager::TextSize] = "";
    if (m_io->getString(desc, "cal step_desc %s s%02d", m_type.constData(), step) != 0)
        desc[0] = '\0';
    ui->label_step_desc->setText(withoutDoubleQuotes(desc));
}

QString CalibrationProgressDlg::readErrorText()
{
    char reply[IOManager::TextSize] = "";
    m_io->sendCommand(reply, "milvor2 get status err");
    // The text is taken from the quoted part of the raw reply.
    return CalibrationReplies::quotedErrorText(reply);
}

void CalibrationProgressDlg::showError(const QString &error)
{
    QMessageBox::critical(this, tr("Calibration Error"), tr(error.toLatin1().constData()), QMessageBox::Ok);
}

// True when the countdown ran out. False after the run has been stopped and the dialog rejected.
bool CalibrationProgressDlg::runPauseCountdown(int seconds)
{
    CountdownDlg countdown(parentWidget());
    countdown.startCountdown(QString(), seconds);
    if (countdown.exec() != 0)
        return true;
    // The controller holds the calibration in its pause; stop it rather
    // than leave it waiting for a step that will never be started.
    abortRun();
    return false;
}

void CalibrationProgressDlg::abortRun()
{
    m_pollTimer.stop();
    char reply[IOManager::TextSize] = "";
    m_io->sendCommand(reply, "milvor2 cal %s stop", m_type.constData());
    // Calls QDialog::reject directly, bypassing the override, so a cancelled pause also ends a
    // reflex scan.
    QDialog::reject();
}

void CalibrationProgressDlg::reject()
{
    // A reflex scan cannot be interrupted: Cancel, close and Escape do nothing.
    if (m_type == ReflexScan)
        return;
    abortRun();
}

#include "moc_calibrationprogressdlg.cpp"
