/*
 * Connects to the controller at start-up, either through an IpDialog preset from the stored
 * preferences or directly to the host given on the command line. Both paths create m_ipDialog and
 * let it find the controller. Both then open an IOManagerUdpTcp to the first address the dialog
 * holds, require "full" system access and initialise the controller. Only the dialog path saves
 * preferences and runs the command file. Each failing step shows its own error box and returns
 * false, which the constructor turns into an early end.
 */
#include "mainwindow.h"

#include "backendversions.h"
#include "busnames.h"
#include "controlleridentity.h"
#include "controllerport.h"
#include "eventdisplay.h"
#include "iomanagerudptcp.h"
#include "ipdialog.h"
#include "settingswarning.h"
#include "socketholder.h"
#include "sockio.h"
#include "statusbars.h"
#include "udpquestion.h"

#include <QMessageBox>
#include <QPalette>
#include <QPixmap>

#include <cstring>

// Connecting at start-up: through the connect dialog or directly to a
// "-host" controller, the full-access check and the controller's set-up.

bool MainWindow::connectWithDialog()
{
    m_prefs.fixHostnameOrIp.clear();
    m_prefs.fixSubnet.clear();
    m_prefs.netRange = 0;
    ::readPreferences(m_prefs, m_paths.preferencesFile(), m_paths.defaultPreferencesFile(), warningBoxes(this));
    m_controllerIp = m_prefs.controllerIp;
    m_controllerHostName = m_prefs.controllerHostName;
    m_controllerMac = m_prefs.controllerMac;
    // A wakeup MAC from the command line overrides the stored MAC for the dialog preset.
    if (m_options.wakeup && !m_options.wakeupMac.isEmpty())
        m_controllerMac = m_options.wakeupMac;

    m_ipDialog = new IpDialog(this, Qt::FramelessWindowHint);
    QPalette palette = m_ipDialog->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap(QStringLiteral(":/images/oxa_menue_intro.png"))));
    m_ipDialog->setPalette(palette);
    m_ipDialog->presetTrackbox(m_controllerHostName, ControllerPort);
    m_ipDialog->presetTrackboxIp(m_controllerIp, ControllerPort);
    m_ipDialog->presetTrackboxMac(m_controllerMac, ControllerPort);
    m_ipDialog->setFixHostnameOrIp(m_prefs.fixHostnameOrIp);
    m_ipDialog->setFixSubnet(m_prefs.fixSubnet);
    m_ipDialog->setNetRange(m_prefs.netRange);
    m_ipDialog->setCascaded(m_prefs.cascadedSystem);

    // There are three cases. A direct-start controller that answers the probe is connected at
    // once. With wakeup, a try_connect result of 1 sends a wake-on-LAN. Otherwise the user drives
    // the dialog, and any result but 1 cancels start-up.
    if (isControllerReachable()) {
        m_ipDialog->try_connect();
    } else if (m_options.wakeup) {
        if (m_ipDialog->try_connect() == 1)
            m_ipDialog->doWakeOnLan();
    } else if (m_ipDialog->execAndConnect() != 1) {
        return false;
    }

    // Uses the first IP the dialog holds, whichever way it was chosen; true means the preferences
    // are saved even when connecting fails.
    if (!openConnection(m_ipDialog->trackboxIpText(0), m_ipDialog->port(), m_ipDialog->trackbox(), true))
        return false;
    m_io->configureCommandLog(m_prefs.commandLogEnabled, m_prefs.commandLogName, m_prefs.commandLogResponsePrefix);

    // The dialog's final choice replaces the preset identity, and savePreferences copies it into
    // m_prefs before writing.
    m_controllerHostName = m_ipDialog->trackbox();
    m_controllerIp = m_ipDialog->trackboxIpText(0);
    m_controllerMac = m_ipDialog->trackboxMac();
    m_prefs.fixHostnameOrIp = m_ipDialog->fixHostnameOrIp();
    m_prefs.fixSubnet = m_ipDialog->fixSubnet();
    m_prefs.netRange = m_ipDialog->netRangeSpecific();
    savePreferences();

    // The preferences are written before this check, so a controller that refuses full access is
    // still remembered.
    if (!checkFullAccess())
        return false;
    initController();
    ::runCommandFile(m_io, m_paths.commandFile());
    return true;
}

bool MainWindow::connectDirect()
{
    m_ipDialog = new IpDialog(this, Qt::FramelessWindowHint);
    // An IP text is used as it stands. A name is resolved, and a result of 0 leaves m_controllerIp
    // empty.
    if (isIpText(m_options.host)) {
        m_controllerIp = m_options.host;
    } else {
        m_controllerHostName = m_options.host;
        if (m_controllerIp.isEmpty()) {
            const uint32_t ip = sockioResolveHost(m_controllerHostName.toLatin1().constData());
            if (ip != 0) {
                unsigned b[4];
                sockioSplitIp(&b[0], &b[1], &b[2], &b[3], ip);
                // The four bytes b0 to b3 become the dotted text "b0.b1.b2.b3".
                m_controllerIp = QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
            }
        }
    }
    if (m_options.wakeup && !m_options.wakeupMac.isEmpty()) {
        QString mac = m_options.wakeupMac;
        normalizeMacText(mac);
        m_controllerMac = mac;
    }
    m_ipDialog->presetTrackbox(m_controllerHostName, ControllerPort);
    m_ipDialog->presetTrackboxIp(m_controllerIp, ControllerPort);
    m_ipDialog->presetTrackboxMac(m_controllerMac, ControllerPort);

    if (m_options.wakeup) {
        if (m_ipDialog->try_connect_2() == 1)
            m_ipDialog->doWakeOnLan();
    } else {
        // A negative result means no connection and shows an error box; a positive one ends
        // start-up silently; only 0 goes on. With wakeup, only a result of 1 matters, and it sends
        // a wake-on-LAN.
        const int result = m_ipDialog->try_connect_2();
        if (result < 0) {
            QMessageBox::critical(this, tr("Error"), tr("No connection to Controller %1").arg(m_options.host));
            return false;
        }
        if (result > 0)
            return false;
    }

    // false: a direct start writes no preferences, whether connecting fails or succeeds.
    if (!openConnection(m_ipDialog->trackboxIpText(0), m_ipDialog->port(), m_ipDialog->trackbox(), false))
        return false;
    if (!checkFullAccess())
        return false;
    initController();
    return true;
}

bool MainWindow::openConnection(const QString &address, uint16_t port, const QString &nameForBox,
                                bool writePrefsOnFailure)
{
    // m_io is kept even when connecting fails, and the destructor deletes it.
    m_io = new IOManagerUdpTcp(this);
    // A negative result is failure. On success the reported data port lands in m_dataPort, which
    // initController uses.
    if (m_io->connectToController(address.toLatin1().constData(), port, &m_dataPort) < 0) {
        QMessageBox::critical(this, tr("Error"),
                              tr("Cannot connect to Controller %1:\nCheck cabling and network settings").arg(nameForBox));
        if (writePrefsOnFailure)
            savePreferences();
        return false;
    }
    return true;
}

bool MainWindow::checkFullAccess()
{
    char access[IOManager::TextSize];
    // Both a failed read and any answer other than "full" refuse start-up.
    if (m_io->getString(access, "system access") != 0 || strcmp(access, "full") != 0) {
        QMessageBox::critical(this, tr("Milvor2 error"),
                              tr("Cannot get full access to %1. Init unsuccessful").arg(m_controllerIp));
        return false;
    }
    return true;
}

bool MainWindow::isControllerReachable()
{
    // Only a direct start with a stored IP is probed. A name that resolves to 0, or a socket that
    // will not open, counts as unreachable.
    if (!m_options.directStart || m_controllerIp.isEmpty())
        return false;
    const uint32_t ip = sockioResolveHost(m_controllerIp.toLatin1().constData());
    if (ip == 0)
        return false;
    SocketHolder socket;
    if (socket.openUdp(0, SOCKIO_UDP_ANY_PORT | SOCKIO_UDP_BROADCAST) != 0)
        return false;
    // Any datagram from anyone will do; its content is not examined.
    UdpQuestion probe;
    // Waits up to 0.1 s to send and 0.5 s for an answer. Reachable means an answer arrived with a
    // positive code.
    probe.sendWaitUs = 100000;
    probe.answerWaitUs = 500000;
    probe.acceptFullBuffer = true;
    const UdpQuestion::Result answer = probe.ask(socket.get(), ip, "milvor2 get system version");
    return answer.answered() && answer.code > 0;
}

void MainWindow::initController()
{
    char reply[IOManager::TextSize];
    m_io->prepareNextCommand(false, 10000, false);
    m_io->sendCommand(reply, "milvor2 init");

    // Registered on the standard bus target, so the display receives the messages sent there from
    // now on; the destructor unregisters it.
    m_eventDisplay = new EventDisplay(m_io, m_paths.logFolder, m_programLogFolder, m_controllerHostName);
    m_io->registerReceiver(BusTarget::Standard, m_eventDisplay);

    m_appStatusBar = new AppStatusBar(m_io, this);
    setStatusBar(m_appStatusBar);

    // Sets the output "chmon" with m_dataPort from openConnection, reads that setting back, then
    // turns on four output types for it.
    m_io->setParameter("output net %s udp my_ip %hu", "chmon", m_dataPort);
    m_io->sendCommand(reply, "milvor2 get output net %s", "chmon");
    m_io->setParameter("output active %s ts yes", "chmon");
    m_io->setParameter("output active %s 3d yes", "chmon");
    m_io->setParameter("output active %s 6d yes", "chmon");
    m_io->setParameter("output active %s 2dmon yes", "chmon");

    m_appStatusBar->showMessage(tr("Initialization complete."), 2000);
}
