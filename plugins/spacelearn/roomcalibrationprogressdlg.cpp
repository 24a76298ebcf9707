/*
 * Runs one calibration of a given type on the controller and shows its progress in a modal dialog.
 * runCalibration reads the step count and the first step's pause, may show a countdown, builds a
 * grid of camera panels on newer protocols, stops any active mode, starts the calibration and then
 * runs the dialog. One poll timer drives update_cal_status and update_cam_status until the
 * controller reports "none" (accept) or "err" (error box, reject). Bus messages reaching the
 * registered receiver update each panel's tab number and most-active mark, and cancelling sends
 * the stop command for the stored type.
 */
#include "roomcalibrationprogressdlg.h"

#include "controllercount.h"
#include "backendversions.h"
#include "busnames.h"
#include "calibrationreplies.h"
#include "camerastatus.h"
#include "countdowndlg.h"
#include "iomanager.h"
#include "spacelearnmessagereceiver.h"
#include "spacelearnreplies.h"
#include "ui_roomcalibrationprogressdlg.h"

#include <QLayoutItem>
#include <QMessageBox>

#include <cstring>

namespace {

// Shared by every instance; the setters change these, the poll interval only for dialogs
// constructed afterwards, the warning delay at the next timer start.
int s_pollIntervalMs = 200;
int s_warningDelayMs = 5000;

// Height of a camera panel.
const int PanelHeight = 69;

// False when no versions are known, so old-protocol behaviour is the default.
bool atLeast(const BackendVersions *versions, int major, int minor)
{
    return versions && versions->protocolVersion >= VersionTriple(major, minor, -1);
}

}

CalibrationProgressDlg::CalibrationProgressDlg(IOManager *io, QWidget *parent, BackendVersions *versions, bool flag)
    : QDialog(nullptr), ui(new Ui::CalibrationProgressDialog), m_io(io), m_versions(versions),
      m_receiver(new SpacelearnMessageReceiver(this))
{
    Q_UNUSED(parent)
    Q_UNUSED(flag)
    ui->setupUi(this);
    ui->label_remaining_time->clear();
    ui->label_warning->clear();

    m_pollTimer.setInterval(s_pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &CalibrationProgressDlg::update_cal_status);
    connect(&m_pollTimer, &QTimer::timeout, this, &CalibrationProgressDlg::update_cam_status);
    m_warningTimer.setSingleShot(true);
    m_warningTimer.setInterval(s_warningDelayMs);
    connect(&m_warningTimer, &QTimer::timeout, this, &CalibrationProgressDlg::show_warning);

    // Registration counts as done only on a zero return; the flag limits unregistering to that
    // case.
    m_receiverRegistered = m_io->registerReceiver(BusTarget::SpacelearnModule, m_receiver) == 0;
    // Direct connections run these slots immediately in the thread that emits the signal.
    connect(m_receiver, &SpacelearnMessageReceiver::CameraTabChanges, this,
            &CalibrationProgressDlg::onReceiveCameraTabChanges, Qt::DirectConnection);
    connect(m_receiver, &SpacelearnMessageReceiver::MostActiveChanges, this,
            &CalibrationProgressDlg::onReceiveMostActiveChanges, Qt::DirectConnection);

    // The per-camera grid needs protocol 1.11 or newer; otherwise only the name frame is shown.
    m_cameraGrid = atLeast(m_versions, 1, 11);
    ui->frame_name->setVisible(!m_cameraGrid);
    ui->frame_grid->setVisible(m_cameraGrid);
}

CalibrationProgressDlg::~CalibrationProgressDlg()
{
    // The bus must not keep a receiver that is gone.
    if (m_receiverRegistered)
        releaseReceiver();
    delete ui;
}

void CalibrationProgressDlg::setPollIntervalMs(int ms)
{
    s_pollIntervalMs = ms;
}

void CalibrationProgressDlg::setWarningDelayMs(int ms)
{
    s_warningDelayMs = ms;
}

// Disconnects the signals before unregistering; the flag is cleared, so a second call does not
// unregister again.
void CalibrationProgressDlg::releaseReceiver()
{
    disconnect(m_receiver, nullptr, this, nullptr);
    if (m_receiverRegistered)
        m_io->unregisterReceiver(BusTarget::SpacelearnModule, m_receiver);
    m_receiverRegistered = false;
}

// Returns 1 only when the dialog ends accepted; 0 when the countdown is cancelled, the start
// command fails or gets any reply other than "milvor2 ok", or the run is rejected. The type is
// kept in m_type so later polls and reject() can reuse its text.
int CalibrationProgressDlg::runCalibration(const char *type)
{
    m_type = QByteArray(type);
    const char *t = m_type.constData();
    int steps = 0;
    // If the count cannot be read, m_numberOfSteps keeps its earlier value.
    if (getCount(m_io, &steps, CountLimit::Ids, "cal number_of_steps %s", t) == 0)
        m_numberOfSteps = steps;

    char value[IOManager::TextSize] = "";
    // A failed read clears the buffer so no stale text is parsed.
    if (m_io->getString(value, "cal step_pause %s s%02d", t, 1) != 0)
        value[0] = '\0';
    m_pauseBeforeStep1 = CalibrationReplies::stepPauseSeconds(value);
    if (m_pauseBeforeStep1 != 0) {
        CountdownDlg countdown(nullptr);
        countdown.startCountdown(QString(), m_pauseBeforeStep1);
        if (countdown.exec() == 0)
            return 0;
    }

    // The "calculating..." notice below appears only while label_info is empty, so only
    // single-step runs clear it here.
    if (m_numberOfSteps == 1)
        ui->label_info->clear();
    if (m_cameraGrid) {
        buildCameraGrid();
        // The grid sets a minimum height, so the dialog is resized to fit the new panels.
        resize(minimumSizeHint().expandedTo(minimumSize()));
    }
    ui->progressBar_overall->reset();
    for (CameraStatus *panel : qAsConst(m_panels))
        panel->set_progressBar(0);
    m_calculatingShown = false;
    m_pollTimer.start();

    char reply[IOManager::TextSize] = "";
    char status[IOManager::TextSize] = "";
    if (m_io->getString(status, "status active") != 0)
        status[0] = '\0';
    // Anything active besides "none" or "err" is stopped first; the reply to that stop is not
    // checked.
    if (std::strcmp(status, "none") != 0 && std::strcmp(status, "err") != 0)
        m_io->sendCommand(reply, "milvor2 tracking stop");

    reply[0] = '\0';
    // Polling already started above, so a failed start must stop it again.
    if (m_io->sendCommand(reply, "milvor2 cal %s start", t) != 0 || std::strcmp(reply, "milvor2 ok") != 0) {
        // Nothing runs: no poll either.
        m_pollTimer.stop();
        return 0;
    }
    return exec() == QDialog::Accepted ? 1 : 0;
}

void CalibrationProgressDlg::buildCameraGrid()
{
    int count = 0;
    // On failure the layout is left untouched and an error goes to the standard bus target.
    if (getCount(m_io, &count, CountLimit::Cameras, "camera number_of_cameras") != 0) {
        m_camCount = 0;
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                          "Error: Unable to get the number of cameras");
        return;
    }
    m_camCount = count;
    const int columns = Spacelearn::gridColumns(count);

    // Each item's widget is deleted with it, so m_panels, which held those panels, is cleared
    // afterwards.
    while (QLayoutItem *item = ui->gridLayout_cam->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_panels.clear();
    for (int c = 0; c < count && columns > 0; ++c) {
        CameraStatus *panel = new CameraStatus(m_io, this, m_versions, c);
        panel->set_tab_number(0);
        m_panels.append(panel);
        ui->gridLayout_cam->addWidget(panel, c / columns, c % columns);
    }
    // Example: 5 cameras in 3 columns fill cells (0,0)…(1,1), giving rows = (5+2)/3 = 2 and a
    // minimum height of 2*69+200 = 338.
    const int rows = columns > 0 ? (count + columns - 1) / columns : 0;
    setMinimumHeight(rows * PanelHeight + 200);
}

void CalibrationProgressDlg::stopWarningTimer()
{
    if (m_warningTimer.isActive())
        m_warningTimer.stop();
}

void CalibrationProgressDlg::update_cal_status()
{
    // A busy IO manager skips this tick rather than queueing a request.
    if (m_io->isBusy())
        return;
    char status[IOManager::TextSize] = "";
    if (m_io->getString(status, "status active") != 0)
        status[0] = '\0';
    const char *t = m_type.constData();

    if (std::strcmp(status, "cal") == 0) {
        double progress = 0.0;
        if (m_io->getDouble(&progress, "status progress") != 0)
            progress = 0.0;
        // The controller's progress is scaled to percent, e.g. 0.5 gives 50.
        const int percent = saturatedInt(progress * 100);
        if (m_type == "room") {
            // Room runs only: two equal readings in a row start the one-shot warning timer, unless
            // it is running or "calculating..." is shown; any change stops it and clears the
            // warning. With the defaults, progress stuck at 40 for 5000 ms shows the wand warning.
            if (m_hasLastPercent && percent == m_lastPercent) {
                if (!m_warningTimer.isActive() && !m_calculatingShown)
                    m_warningTimer.start(s_warningDelayMs);
            } else {
                stopWarningTimer();
                ui->label_warning->clear();
            }
            m_lastPercent = percent;
            m_hasLastPercent = true;
        }
        ui->progressBar_overall->setValue(percent);

        char value[IOManager::TextSize] = "";
        if (m_io->getString(value, "status step_progress") != 0)
            value[0] = '\0';
        int stepNumber = 0;
        double stepProgress = 0.0;
        CalibrationReplies::parseStepProgress(value, &stepNumber, &stepProgress);

        // Protocol 1.4 adds step durations: stepProgress 0.25 of a 20-second step shows 15 seconds
        // left.
        if (atLeast(m_versions, 1, 4)) {
            double duration = 0.0;
            if (m_io->getDouble(&duration, "cal step_duration %s s%02d", t, m_currentStep) != 0)
                duration = 0.0;
            ui->label_remaining_time->setText(
                tr("remaining time: %1 seconds").arg(saturatedInt((1.0 - stepProgress) * duration)));
        }

        // Shown once, when step 1 reports overall progress of 100.
        if (stepNumber == 1 && !m_calculatingShown && percent == 100 && ui->label_info->text().isEmpty()) {
            m_calculatingShown = true;
            stopWarningTimer();
            ui->label_warning->hide();
            ui->label_info->show();
            ui->label_info->setText(tr("calculating..."));
        }
    } else if (std::strcmp(status, "none") == 0 || std::strcmp(status, "err") == 0) {
        m_pollTimer.stop();
        m_calculatingShown = true;
        stopWarningTimer();
        ui->label_warning->hide();
        if (std::strcmp(status, "none") == 0) {
            accept();
            return;
        }
        char reply[IOManager::TextSize] = "";
        m_io->sendCommand(reply, "milvor2 get status err");
        const QString error = CalibrationReplies::quotedErrorText(reply);
        QMessageBox::critical(this, tr("Calibration Error"), tr(error.toLatin1().constData()), QMessageBox::Ok);
        done(QDialog::Rejected);
    }
}

void CalibrationProgressDlg::update_cam_status()
{
    if (!m_cameraGrid || m_io->isBusy())
        return;
    // Panels refresh only on every third non-busy tick, 600 ms at the default interval.
    ++m_camTick;
    if (m_camTick % 3 != 0)
        return;
    for (CameraStatus *panel : qAsConst(m_panels))
        panel->update_progressBar();
}

void CalibrationProgressDlg::show_warning()
{
    // Info and warning share the space, so one is hidden while the other shows.
    ui->label_info->hide();
    ui->label_warning->show();
    ui->label_warning->setText(tr("<b><font color=red>Please move the wand in the view scope of ALL cameras!</font></b>"));
}

void CalibrationProgressDlg::onReceiveCameraTabChanges(QString msg)
{
    if (!m_cameraGrid)
        return;
    // A negative entry leaves that panel's tab number unchanged.
    const QVector<int> tabs = Spacelearn::cameraTabs(msg, m_panels.size());
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs.at(i) >= 0)
            m_panels.at(i)->set_tab_number(tabs.at(i));
}

void CalibrationProgressDlg::onReceiveMostActiveChanges(QString msg)
{
    if (!m_cameraGrid)
        return;
    const QVector<bool> active = Spacelearn::mostActiveCameras(msg, m_panels.size());
    for (int i = 0; i < active.size(); ++i)
        m_panels.at(i)->setMostActive(active.at(i));
}

void CalibrationProgressDlg::accept()
{
    QDialog::accept();
}

void CalibrationProgressDlg::reject()
{
    // Polling stops before the controller is told to stop this calibration type, then the dialog
    // closes as rejected.
    m_pollTimer.stop();
    char reply[IOManager::TextSize] = "";
    m_io->sendCommand(reply, "milvor2 cal %s stop", m_type.constData());
    QDialog::reject();
}

#include "moc_roomcalibrationprogressdlg.cpp"
