/*
 * A toolbar that shows whether inertial fusion is available and how far a sensor warmup has got,
 * with a start/stop button and a percentage bar. statusPoll fires every second from construction
 * and calls update_status, which shows or hides the controls. update_status also starts
 * progressPoll, every five seconds, when it finds a warmup running, and stops it when the warmup
 * ends. update_progress reads the warmup fraction into the bar. Whether progressPoll is active
 * serves as the toolbar's record of a running warmup, and the button reads it to choose between
 * starting and stopping.
 */
#include "inertialstatusbar.h"

#include "backendversions.h"
#include "busnames.h"
#include "gyrofusionresources.h"
#include "iomanager.h"
#include "sensorbars.h"

#include <QToolButton>

#include <cmath>
#include <cstring>

// Either pointer may be null; fusion then counts as unavailable, and the button click does
// nothing.
InertialStatusBar::InertialStatusBar(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions)
    : QToolBar(parent), ioManager(ioManager), backendVersions(backendVersions)
{
    initGyrofusionResources();
    setWindowTitle(tr("OXA InertialSensor Status"));
    setObjectName(QStringLiteral("InertialStatusBar"));
    setWhatsThis(tr("Displays whether OXA InertialSensor is available and the warming up status"));
    pushButton_startWarmup = new QToolButton(this);
    pushButton_startWarmup->setObjectName(QStringLiteral("pushButton_startWarmup"));
    pushButton_startWarmup->setIcon(QIcon(QStringLiteral(":/images/icons/inertial_en.png")));
    pushButton_startWarmup->setText(tr("Warmup start"));
    pushButton_startWarmup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pushButton_startWarmup->setMaximumHeight(22);
    pushButton_startWarmup->setEnabled(false);
    addWidget(pushButton_startWarmup);
    progressBar = new TemperatureBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar_warmup"));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setMaximumHeight(22);
    progressBar->setMaximumWidth(200);
    progressBar->setFormat(QString());
    progressAction = addWidget(progressBar);
    // The bar stays hidden until fusion is found available.
    progressAction->setVisible(false);

    progressPoll.setInterval(5000);
    statusPoll.setInterval(1000);
    connect(&progressPoll, &QTimer::timeout, this, &InertialStatusBar::update_progress);
    connect(&statusPoll, &QTimer::timeout, this, &InertialStatusBar::update_status);
    connect(pushButton_startWarmup, &QToolButton::clicked, this, &InertialStatusBar::on_pushButton_startWarmup_clicked);
    // When a warmup is already running at construction, the toolbar shows it at once instead of
    // waiting for the first poll.
    statusPoll.start();
    setVisible(true);
    if (is_fusion_available()) {
        progressAction->setVisible(true);
        pushButton_startWarmup->setEnabled(true);
        if (is_warmup_running()) {
            update_progress();
            progressPoll.start();
            pushButton_startWarmup->setText(tr("Warmup stop"));
            progressBar->setFormat(tr("Warmup is running %p%..."));
        }
    }
}

void InertialStatusBar::report(const char *text)
{
    if (ioManager)
        ioManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text);
}

// Needs both pointers and a protocol version of at least VersionTriple(1, 12, -1). A failed
// "inertial available" read does not count against availability; only a successful reply other
// than "yes" does. The sensor count must then be read and differ from "0": a failed availability
// read with count "2" gives true.
bool InertialStatusBar::is_fusion_available()
{
    if (!ioManager || !backendVersions || backendVersions->protocolVersion < VersionTriple(1, 12, -1))
        return false;
    char reply[IOManager::TextSize] = {0};
    if (ioManager->getString(reply, "%s", "inertial available") == 0 && std::strcmp(reply, "yes") != 0)
        return false;
    reply[0] = '\0';
    if (ioManager->getString(reply, "%s", "inertial number_of_sensors") != 0)
        return false;
    return std::strcmp(reply, "0") != 0;
}

// A failed read is reported and treated as no warmup running.
bool InertialStatusBar::is_warmup_running()
{
    char reply[IOManager::TextSize] = {0};
    if (!ioManager || ioManager->getString(reply, "%s", "inertial warmup") != 0) {
        report("Could not get warmup status");
        return false;
    }
    return std::strcmp(reply, "yes") == 0;
}

void InertialStatusBar::stop_timers()
{
    // Nothing may poll a connection that is about to go, available or not.
    progressPoll.stop();
    statusPoll.stop();
}

// Leaves progressPoll and the button text as they are; update_progress resets those itself.
void InertialStatusBar::showUnavailable()
{
    pushButton_startWarmup->setEnabled(false);
    progressAction->setVisible(false);
    progressBar->setFormat(QString());
}

void InertialStatusBar::update_status()
{
    // The whole poll is skipped while the IO manager is busy.
    if (!ioManager || ioManager->isBusy())
        return;
    if (!is_fusion_available()) {
        showUnavailable();
        return;
    }
    progressAction->setVisible(true);
    setVisible(true);
    pushButton_startWarmup->setEnabled(true);
    // progressPoll starts only on the change to running and stops only on the change back, so the
    // button text and bar reset happen once per change.
    if (is_warmup_running()) {
        progressBar->setFormat(tr("Warmup is running %p%..."));
        if (!progressPoll.isActive()) {
            update_progress();
            progressPoll.start();
            pushButton_startWarmup->setText(tr("Warmup stop"));
        }
    } else {
        progressBar->setFormat(QString());
        if (progressPoll.isActive()) {
            progressPoll.stop();
            pushButton_startWarmup->setText(tr("Warmup start"));
            progressBar->setValue(0);
        }
    }
}

void InertialStatusBar::update_progress()
{
    if (is_fusion_available()) {
        double fraction = 0;
        if (ioManager->getDouble(&fraction, "%s", "inertial warmup_status") != 0) {
            // The bar keeps what it showed.
            report("Error: Unable to get warmup status");
            return;
        }
        // Turns the fraction into a whole percent, rounded down and kept within -1 to 1000: 0.437
        // gives 43. A non-finite result shows 0.
        const double percent = std::floor(fraction * 100.0);
        progressBar->setValue(std::isfinite(percent) ? int(qBound(-1.0, percent, 1000.0)) : 0);
        return;
    }
    progressPoll.stop();
    pushButton_startWarmup->setText(tr("Warmup start"));
    progressBar->setValue(0);
    showUnavailable();
}

// Sends "inertial warmup yes" when progressPoll is inactive and "inertial warmup no" when it is
// active, each preceded by prepareNextCommand. If the set fails, polling and the button text stay
// as they were.
void InertialStatusBar::on_pushButton_startWarmup_clicked()
{
    if (!ioManager)
        return;
    if (!progressPoll.isActive()) {
        ioManager->prepareNextCommand(false, 10000, true);
        if (ioManager->setParameter("%s", "inertial warmup yes") != 0) {
            report("Could not start warmup of sensors");
            return;
        }
        update_progress();
        progressPoll.start();
        pushButton_startWarmup->setText(tr("Warmup stop"));
        return;
    }
    ioManager->prepareNextCommand(false, 10000, true);
    if (ioManager->setParameter("%s", "inertial warmup no") != 0) {
        report("Could not stop warmup of sensors");
        return;
    }
    progressPoll.stop();
    pushButton_startWarmup->setText(tr("Warmup start"));
    progressBar->setValue(0);
}

#include "moc_inertialstatusbar.cpp"
