/*
 * Reads the controller's MAC, network address, host name and version over the connection, keeps
 * them in the window's fields, and exchanges the main window's messages with the modules over the
 * bus. Each read sends one text query through m_io->getString and acts only when it returns 0.
 * When a read fails, the earlier value is kept, except the MAC, which is cleared.
 * registerMessageReceiver routes incoming bus messages to the window's slots. The startup messages
 * tell the modules the frontend version, the module list and a few preference switches.
 */
#include "mainwindow.h"

#include "backendversions.h"
#include "busnames.h"
#include "controlleridentity.h"
#include "frontendversion.h"
#include "iomanagerudptcp.h"
#include "mainappmessagereceiver.h"
#include "moduleinterface.h"
#include "pluginhost.h"
#include "statusbars.h"

#include <QMessageBox>

// The controller's identity as the window shows it, and the messages between
// the main window and the modules.

namespace {

// Gives e.g. "v1.4.2" for Major 1, Minor 4, Patch 2; the suffix and build date are left out.
QString versionText()
{
    return QStringLiteral("v%1.%2.%3").arg(FrontendVersion::Major).arg(FrontendVersion::Minor).arg(FrontendVersion::Patch);
}

}

void MainWindow::readControllerMac()
{
    // Protocol versions that compare below VersionTriple(1, 1, -1) skip the query and leave
    // m_controllerMac as it was.
    if (!(m_versions->protocolVersion >= VersionTriple(1, 1, -1)))
        return;
    char mac[IOManager::TextSize];
    if (m_io->getString(mac, "system ethernet_mac") == 0) {
        m_controllerMac = QString::fromLatin1(mac);
    } else {
        sendOwnMessage(BusTarget::Standard, "Error: Unable to get MAC address of controller");
        // Cleared rather than kept, so after a failed read the field holds no MAC from an earlier
        // read.
        m_controllerMac.clear();
    }
}

void MainWindow::readControllerIp()
{
    char net[IOManager::TextSize];
    if (m_io->getString(net, "system net") != 0)
        return;
    // The reply is split on blanks with empty parts dropped, and the second word becomes the
    // address: for a reply "a b c" the stored address is "b". With fewer than two words,
    // m_controllerIp stays unchanged.
    const QStringList words = QString::fromLatin1(net).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() >= 2)
        m_controllerIp = words.at(1);
}

void MainWindow::updateWindowTitle()
{
    // Replaces the title with whatever readWindowTitle derives from the connection and the version
    // record.
    setWindowTitle(readWindowTitle(m_io, *m_versions));
}

void MainWindow::checkForOldFrontend()
{
    // Skipped when the preference is off or the protocol version compares below VersionTriple(0,
    // 8, -1).
    if (!m_prefs.notifyOldFrontendOrBackend || m_versions->protocolVersion < VersionTriple(0, 8, -1))
        return;
    char version[IOManager::TextSize];
    if (m_io->getString(version, "system version") != 0)
        return;
    QString firstWord;
    // A false result raises no warning. Otherwise firstWord has been filled, and the text quotes
    // it as the controller's version.
    if (!isControllerNewer(QString::fromLatin1(version), &firstWord))
        return;
    // The first three arg() calls fill %1 to %3 with numbers. The two-string arg() fills %4 with
    // the suffix, directly after the patch number, and %5 with firstWord: suffix "-rc" gives
    // "(v1.4.2-rc)".
    const QString text = QStringLiteral("The version of Milvor2 (v%1.%2.%3%4) is older than the Controller version (%5)!")
                             .arg(FrontendVersion::Major)
                             .arg(FrontendVersion::Minor)
                             .arg(FrontendVersion::Patch)
                             .arg(QString::fromLatin1(FrontendVersion::Suffix), firstWord);
    const QString update = QStringLiteral("Please update Milvor2.");
    // The bus copy puts the update request on the same line after a blank; the message box puts it
    // on its own line.
    sendOwnMessage(BusTarget::Standard, (text + QLatin1Char(' ') + update).toLatin1());
    QMessageBox::warning(this, QStringLiteral("Milvor2"), text + QLatin1Char('\n') + update, QMessageBox::Ok);
}

void MainWindow::onReceiveConfigurationChanged()
{
    refreshControllerIdentity();
}

// The status bar's configuration line and the controller's host name and
// address, as the controller reports them now.
void MainWindow::refreshControllerIdentity()
{
    // Guarded against a null status bar; the host name and address are refreshed either way.
    if (m_appStatusBar)
        m_appStatusBar->update_status();
    char host[IOManager::TextSize];
    // A failed host-name query keeps the previous name.
    if (m_io->getString(host, "system hostname") == 0)
        m_controllerHostName = QString::fromLatin1(host);
    readControllerIp();
}

QString MainWindow::frontendLine(const QList<ModuleInterface *> &modules)
{
    // Starts with the version text and build date, then appends one "|name;version" pair per
    // module in list order, e.g. "v1.4.2 <build>|Cam;2.0|Flat;1.1".
    QString line = QStringLiteral("%1 %2").arg(versionText(), QString::fromLatin1(FrontendVersion::BuildDate));
    for (ModuleInterface *module : modules)
        line += QStringLiteral("|%1;%2").arg(module->moduleName(), module->moduleVersion());
    return line;
}

void MainWindow::sendStartupMessages()
{
    const QByteArray version = versionText().toLatin1();
    sendOwnMessage(BusTarget::ServiceModule, version);
    sendOwnMessage(BusTarget::UpdateModule, version);
    sendOwnMessage(BusTarget::ConfigurationsModule, frontendLine(m_host->modules()).toLatin1());
    // An invalid update time is sent as an empty text, otherwise as a timestamp in the format
    // shown. This message goes out under its own sender name rather than through sendOwnMessage.
    const QByteArray updated = m_prefs.lastFrontendUpdate.isValid()
                                   ? m_prefs.lastFrontendUpdate.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1()
                                   : QByteArray();
    m_io->sendMessage(BusTarget::ConfigurationsModule, BusSender::LastFrontendUpdate, BusType::Ordinary,
                      updated.constData());
    // Each switch is sent as one of two fixed words, so the module learns the current preference
    // whichever way it is set.
    sendOwnMessage(BusTarget::CameraSettingsModule,
                   m_prefs.showDynamicReflexSuppression ? "ShowDynReflexSuppr" : "HideDynReflexSuppr");
    sendOwnMessage(BusTarget::UpdateModule, m_prefs.notifyOldFrontendOrBackend ? "CheckForOldFrontendOrBackend"
                                                                               : "NotCheckForOldFrontendOrBackend");
}

void MainWindow::sendOwnMessage(const char *target, const QByteArray &text)
{
    // Posts under the main program's sender with the ordinary type; the target alone decides which
    // module gets the text.
    m_io->sendMessage(target, BusSender::Milvor2, BusType::Ordinary, text.constData());
}

void MainWindow::registerMessageReceiver()
{
    // Registered for two targets, so both global events and messages addressed to the main window
    // reach the same receiver.
    m_receiver = new MainAppMessageReceiver(this, m_io);
    m_io->registerReceiver(BusTarget::GlobalEvent, m_receiver);
    m_io->registerReceiver(BusTarget::MainWindow, m_receiver);
    // Each receiver signal maps to one window slot; the set-only-display signal goes straight to
    // setOnlyDisplay.
    connect(m_receiver, &MainAppMessageReceiver::receiveConfigurationChanged, this,
            &MainWindow::onReceiveConfigurationChanged);
    connect(m_receiver, &MainAppMessageReceiver::receiveAppReadyToShutdown, this,
            &MainWindow::onReceiveAppReadyToShutdown);
    connect(m_receiver, &MainAppMessageReceiver::receiveFlatviewTabChanged, this,
            &MainWindow::onReceiveFlatviewTabChanged);
    connect(m_receiver, &MainAppMessageReceiver::receiveFlatviewMostActiveChanged, this,
            &MainWindow::onReceiveFlatviewMostActiveChanged);
    connect(m_receiver, &MainAppMessageReceiver::receiveSetOnlyDisplay, this, &MainWindow::setOnlyDisplay);
}

void MainWindow::onReceiveFlatviewTabChanged(QString text)
{
    // Both flat-view notifications are forwarded unchanged to the spacelearn module.
    sendOwnMessage(BusTarget::SpacelearnModule, text.toLatin1());
}

void MainWindow::onReceiveFlatviewMostActiveChanged(QString text)
{
    sendOwnMessage(BusTarget::SpacelearnModule, text.toLatin1());
}

void MainWindow::notify_body_admin()
{
    // Each body module is announced only when the host reports it; with neither present, nothing
    // is sent.
    if (m_host->hasModule(QStringLiteral("GUI Body Calibration")))
        sendOwnMessage(BusTarget::BodyAdministrationModule, "bodycalibration available");
    if (m_host->hasModule(QStringLiteral("GUI Body Adjustment")))
        sendOwnMessage(BusTarget::BodyAdministrationModule, "bodyadjustment available");
}
