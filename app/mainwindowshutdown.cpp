/*
 * Prepares the program to end and sends the controller a final command where one applies.
 * onReceiveAppReadyToShutdown is the common step: it records whether the controller is a cascade
 * master, saves preferences and layout, stops the polls and shuts down the modules.
 * shutdownWithCommand reads the controller's identity first, then runs that step and sends the
 * optional command. closeEvent, onSystemShutdown and apply_mox_reboot each call it with their own
 * command.
 */
#include "mainwindow.h"

#include "controllercount.h"
#include "backendversions.h"
#include "eventdisplay.h"
#include "iomanagerudptcp.h"
#include "pluginhost.h"
#include "statusbars.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstring>

// Closing, shutdown, reboot and standby: the shutdown preparation every way
// of ending runs.

void MainWindow::stopPolling()
{
    // Every member is checked for null before use.
    if (m_eventDisplay)
        m_eventDisplay->stopPolling();
    if (m_host)
        m_host->clearMeaInactiveActions();
    if (m_statusTimer)
        m_statusTimer->stop();
    if (m_camStatusBar)
        m_camStatusBar->release();
    if (m_freqStatusBar)
        m_freqStatusBar->release();
    if (m_trackingStatusBar)
        m_trackingStatusBar->release();
}

bool MainWindow::isCascadeMaster()
{
    // Protocol versions below VersionTriple(1, 7, -1) give false without any query.
    if (m_versions->protocolVersion < VersionTriple(1, 7, -1))
        return false;
    char available[IOManager::TextSize];
    if (m_io->getString(available, "cascade available") != 0 || strcmp(available, "yes") != 0)
        return false;
    int slaves = 0;
    // True only when the count query succeeds and at least one slave is connected.
    return getCount(m_io, &slaves, CountLimit::Numbered, "cascade number_of_connected_slaves") == 0 && slaves > 0;
}

void MainWindow::onReceiveAppReadyToShutdown()
{
    // Set before saving, so the saved preferences record the cascade state.
    m_prefs.cascadedSystem = isCascadeMaster();
    savePreferences();
    saveLayout();
    stopPolling();
    m_host->shutdownModules();
}

void MainWindow::shutdownWithCommand(const QString &command)
{
    // The identity is read before the polls stop and the modules shut down.
    refreshControllerIdentity();
    onReceiveAppReadyToShutdown();
    // An empty command sends nothing; the reply is not examined.
    if (!command.isEmpty()) {
        char reply[IOManager::TextSize];
        m_io->sendCommand(reply, "%s", command.toLatin1().constData());
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QString command;
    // An unreadable status gives an empty text, and only "mea" asks the question, so the window
    // then closes without asking.
    if (readStatusActive() == QLatin1String("mea")) {
        QMessageBox box(QMessageBox::Question, tr("Quit Milvor2"), tr("Measurement is active. Stop measurement? "),
                        QMessageBox::Yes | QMessageBox::No, this);
        // No default button: Enter must not stop a measurement by accident.
        for (QAbstractButton *button : box.buttons()) {
            if (auto *push = qobject_cast<QPushButton *>(button))
                push->setAutoDefault(false);
        }
        // No leaves the measurement running on the controller; the window closes either way.
        if (box.exec() == QMessageBox::Yes)
            command = QStringLiteral("milvor2 tracking stop");
    }
    shutdownWithCommand(command);
    // The close is never refused.
    event->accept();
}

void MainWindow::onSystemShutdown()
{
    // No is the default button, so Enter declines.
    if (QMessageBox::question(this, tr("Milvor2"), QStringLiteral("Shut down the Controller?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    shutdownWithCommand(QStringLiteral("milvor2 system shutdown"));
    // Ends the event loop only after the command has been sent.
    QCoreApplication::exit(0);
}

void MainWindow::apply_mox_reboot()
{
    if (QMessageBox::question(this, tr("Milvor2"),
                              QStringLiteral("Reboot the Controller?\nMilvor2 will be closed and reopen is required.\n"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    shutdownWithCommand(QStringLiteral("milvor2 system reboot"));
    QCoreApplication::exit(0);
}
