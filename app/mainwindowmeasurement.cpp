#include "mainwindow.h"

#include "backendversions.h"
#include "busnames.h"
#include "iomanagerudptcp.h"
#include "pluginhost.h"
#include "searchhardwaredlg.h"
#include "statusbars.h"

#include <QAction>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QStatusBar>

#include <cstring>

// Measurement control and the 200 ms status poll.

namespace {

bool isState(const char *value, const char *state)
{
    return strcmp(value, state) == 0;
}

// Program-wide, so that they survive the rebuilding of the main window after
// a reconnect.
int statusFailures = 0;
bool waitAnnounced = false;

}

QString MainWindow::readStatusActive(bool *ok)
{
    char state[IOManager::TextSize];
    const int result = m_io->getString(state, "status active");
    if (ok)
        *ok = result == 0;
    return result == 0 ? QString::fromLatin1(state) : QString();
}

void MainWindow::toggleMeasurement()
{
    char state[IOManager::TextSize];
    if (m_io->getString(state, "status active") < 0) {
        QMessageBox::critical(this, tr("Command Error"), tr("No contact to Controller"), QMessageBox::Ok);
        return;
    }
    if (isState(state, "none") || isState(state, "err")) {
        if (m_versions->protocolVersion >= VersionTriple(0, 14, -1)) {
            char available[IOManager::TextSize];
            if (m_io->getString(available, "tracking available") != 0 || !isState(available, "yes")) {
                statusBar()->showMessage(tr("measurement start unsuccessful!"), 4000);
                sendOwnMessage(BusTarget::Standard, tr("measurement start unsuccessful!").toLatin1());
                return;
            }
        }
        char reply[IOManager::TextSize];
        if (m_io->sendCommand(reply, "milvor2 tracking start") < 0) {
            statusBar()->showMessage(tr("measurement start unsuccessful!"), 4000);
            return;
        }
        if (m_io->getString(state, "status active") < 0)
            return;
        if (isState(state, "none") || isState(state, "err")) {
            statusBar()->showMessage(tr("measurement start unsuccessful!"), 4000);
            return;
        }
        measurementToggled(true);
    } else if (isState(state, "mea") || isState(state, "wait")) {
        char reply[IOManager::TextSize] = "";
        m_io->sendCommand(reply, "milvor2 tracking stop");
        if (!isState(reply, "milvor2 ok")) {
            statusBar()->showMessage(tr("measurement stop unsuccessful"), 2000);
            return;
        }
        measurementToggled(false);
    } else {
        update_status();
    }
}

// What the operator sees after a start or stop the controller accepted.
void MainWindow::measurementToggled(bool started)
{
    const QString text = started ? tr("measurement started") : tr("measurement stopped");
    m_startAction->setText(started ? tr("Stop") : tr("Start"));
    statusBar()->showMessage(text, 2000);
    sendOwnMessage(BusTarget::Standard, text.toLatin1());
    m_host->setMeasuring(started);
    update_status();
}

void MainWindow::startMeasurementIfStopped()
{
    char state[IOManager::TextSize];
    if (m_io->getString(state, "status active") != 0) {
        QMessageBox::critical(this, tr("Command Error"), tr("No contact to Controller"), QMessageBox::Ok);
        return;
    }
    if (isState(state, "none") || isState(state, "err"))
        toggleMeasurement();
}

int MainWindow::statusFailureCount()
{
    return statusFailures;
}

void MainWindow::update_status()
{
    // The timer goes on ticking inside the event loop of a modal box: a box
    // that a poll caused holds the polls until it is closed, so that they
    // never stack box over box.
    if (m_pollBoxesAsked > 0 || m_pollBoxesOpen > 0)
        return;
    // Never wait behind another command or a pending asynchronous one.
    if (m_io->isBusy())
        return;
    QScopedValueRollback<bool> polling(m_polling, true);
    char state[IOManager::TextSize];
    if (m_io->getString(state, "status active") != 0) {
        // One failure is tolerated; the poll has nothing to show then.
        if (++statusFailures > 1) {
            m_polling = false;
            connectionLost();
        }
        return;
    }
    statusFailures = 0;

    m_camStatusBar->update_status(state);
    m_trackingStatusBar->update_status(state);
    m_freqStatusBar->update_status(state);

    if (isState(state, "wait")) {
        const QString waiting = tr("measurement interrupted. Waiting for external synchronisation signal...");
        statusBar()->showMessage(waiting, 4000);
        // Stop must stay possible for the interrupted measurement.
        m_startAction->setText(tr("Stop"));
        if (!waitAnnounced) {
            sendOwnMessage(BusTarget::Standard, waiting.toLatin1());
            waitAnnounced = true;
        }
    } else {
        waitAnnounced = false;
    }

    if (m_startAction->text() == tr("Stop") && (isState(state, "none") || isState(state, "err"))) {
        // Ended on the controller's side.
        m_host->setMeasuring(false);
        m_startAction->setText(tr("Start"));
    }
    const QString action = m_startAction->text();
    if ((action == tr("Start") || action == tr("&Start")) && isState(state, "mea")) {
        // Started by another client.
        m_startAction->setText(tr("Stop"));
        m_host->setMeasuring(true);
    }
}

void MainWindow::apply_search_hardware()
{
    SearchHardwareDlg dialog(this, m_io);
    // Accepted means a search ran, whatever its outcome: tell the modules
    // that the hardware may have changed.
    if (dialog.update_and_exec() == 1)
        m_io->sendMessage(BusTarget::GlobalEvent, BusSender::Milvor2, BusType::HardwareChanged, "");
}
