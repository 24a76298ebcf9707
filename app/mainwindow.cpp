#include "mainwindow.h"

#include "aboutdlg2g.h"
#include "backendversions.h"
#include "busnames.h"
#include "controllerport.h"
#include "controlleridentity.h"
#include "eventdisplay.h"
#include "frontendversion.h"
#include "helpcommandline.h"
#include "iomanagerudptcp.h"
#include "ipdialog.h"
#include "mainappmessagereceiver.h"
#include "menuorders.h"
#include "moduleinterface.h"
#include "modulemenuentry.h"
#include "numericlocale.h"
#include "pluginhost.h"
#include "searchhardwaredlg.h"
#include "settingswarning.h"
#include "sockio.h"
#include "statusbars.h"
#include "windowlayout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QWhatsThis>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

QString versionText()
{
    return QStringLiteral("v%1.%2.%3").arg(FrontendVersion::Major).arg(FrontendVersion::Minor).arg(FrontendVersion::Patch);
}

bool isState(const char *value, const char *state)
{
    return strcmp(value, state) == 0;
}

}

// The images live in a static library: register them before first use.
static void initResources()
{
    Q_INIT_RESOURCE(images);
}

void ToolButton::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    QToolButton::mousePressEvent(event);
}

// ---------------------------------------------------------------- start-up

MainWindow::MainWindow(QString arguments, QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    initResources();
    setObjectName(QStringLiteral("MainWindow"));
    connect(this, &MainWindow::sendOpenMessageBox, this, &MainWindow::displayMessageBox, Qt::QueuedConnection);
    m_prefs.externalCommandTimeoutUs = Preferences::DefaultCommandTimeoutUs;

    m_paths = FrontendPaths::forUser(QDir::homePath(), QCoreApplication::applicationDirPath());
    const QString programLogs = m_paths.programFolder + QStringLiteral("/logs");
    m_programLogFolder = EventDisplay::isFolderWritable(programLogs) ? programLogs : QString();

    m_options = parseCommandLine(arguments);
    if (m_options.help) {
        HelpCommandLine help(this);
        help.exec();
        endStartup();
        return;
    }

    const bool connected = ((m_options.directStart || m_options.hostGiven || m_options.measure) && !m_options.host.isEmpty())
                               ? connectDirect()
                               : connectWithDialog();
    if (!connected) {
        endStartup();
        return;
    }

    m_io->setDefaultTimeoutUs(m_prefs.externalCommandTimeoutUs);
    m_versions = readBackendVersions(m_io);
    buildGui();
    m_host->loadPlugins(m_paths.programFolder + QStringLiteral("/plugins"), m_io, m_versions, m_prefs.showService);
    m_about->setModules(m_host->modules());
    readControllerMac();

    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(200);
    connect(m_statusTimer, &QTimer::timeout, this, &MainWindow::update_status);
    m_statusTimer->start();

    finishMenus();
    sendStartupMessages();
    registerMessageReceiver();
    checkForOldFrontend();
    notify_body_admin();

    if (m_options.measure) {
        sockioSleepMs(100);
        startMeasurementIfStopped();
    }
}

MainWindow::~MainWindow()
{
    if (m_reconnectSocket)
        sockioClose(m_reconnectSocket);
    if (m_statusTimer)
        m_statusTimer->stop();
    if (m_eventDisplay)
        m_eventDisplay->stopPolling();
    if (m_io) {
        if (m_eventDisplay)
            m_io->unregisterReceiver(BusTarget::Standard, m_eventDisplay);
        if (m_receiver) {
            m_io->unregisterReceiver(BusTarget::GlobalEvent, m_receiver);
            m_io->unregisterReceiver(BusTarget::MainWindow, m_receiver);
        }
    }
    if (m_camStatusBar)
        m_camStatusBar->release();
    if (m_trackingStatusBar)
        m_trackingStatusBar->release();
    if (m_freqStatusBar)
        m_freqStatusBar->release();
    if (m_host)
        m_host->releaseModules();
    // Widgets that talk to the connection go before it.
    delete m_about;
    m_about = nullptr;
    delete m_eventDock;
    m_eventDock = nullptr;
    m_eventDisplay = nullptr;
    delete m_camStatusBar;
    delete m_trackingStatusBar;
    delete m_freqStatusBar;
    delete m_radioStatusBar;
    m_camStatusBar = nullptr;
    m_trackingStatusBar = nullptr;
    m_freqStatusBar = nullptr;
    m_radioStatusBar = nullptr;
    setStatusBar(nullptr);
    m_appStatusBar = nullptr;
    delete m_io;
    delete m_versions;
}

IOManager *MainWindow::connection() const
{
    return m_io;
}

void MainWindow::endStartup()
{
    m_startupEnded = true;
    m_startupExitCode = 0;
}

bool MainWindow::connectWithDialog()
{
    m_prefs.fixHostnameOrIp.clear();
    m_prefs.fixSubnet.clear();
    m_prefs.netRange = 0;
    ::readPreferences(m_prefs, m_paths.preferencesFile(), m_paths.defaultPreferencesFile(), warningBoxes(this));
    m_controllerIp = m_prefs.controllerIp;
    m_controllerHostName = m_prefs.controllerHostName;
    m_controllerMac = m_prefs.controllerMac;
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

    if (isControllerReachable()) {
        m_ipDialog->try_connect();
    } else if (m_options.wakeup) {
        if (m_ipDialog->try_connect() == 1)
            m_ipDialog->doWakeOnLan();
    } else if (m_ipDialog->execAndConnect() != 1) {
        return false;
    }

    if (!openConnection(m_ipDialog->trackboxIpText(0), m_ipDialog->port(), m_ipDialog->trackbox(), true))
        return false;
    m_io->configureCommandLog(m_prefs.commandLogEnabled, m_prefs.commandLogName, m_prefs.commandLogResponsePrefix);

    m_controllerHostName = m_ipDialog->trackbox();
    m_controllerIp = m_ipDialog->trackboxIpText(0);
    m_controllerMac = m_ipDialog->trackboxMac();
    m_prefs.fixHostnameOrIp = m_ipDialog->fixHostnameOrIp();
    m_prefs.fixSubnet = m_ipDialog->fixSubnet();
    m_prefs.netRange = m_ipDialog->netRangeSpecific();
    savePreferences();

    if (!checkFullAccess())
        return false;
    initController();
    ::runCommandFile(m_io, m_paths.commandFile());
    return true;
}

bool MainWindow::connectDirect()
{
    m_ipDialog = new IpDialog(this, Qt::FramelessWindowHint);
    if (isIpText(m_options.host)) {
        m_controllerIp = m_options.host;
    } else {
        m_controllerHostName = m_options.host;
        if (m_controllerIp.isEmpty()) {
            const uint32_t ip = sockioResolveHost(m_controllerHostName.toLatin1().constData());
            if (ip != 0) {
                unsigned b[4];
                sockioSplitIp(&b[0], &b[1], &b[2], &b[3], ip);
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
        const int result = m_ipDialog->try_connect_2();
        if (result < 0) {
            QMessageBox::critical(this, tr("Error"), tr("No connection to Controller %1").arg(m_options.host));
            return false;
        }
        if (result > 0)
            return false;
    }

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
    m_io = new IOManagerUdpTcp(this);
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
    if (m_io->getString(access, "system access") != 0 || strcmp(access, "full") != 0) {
        QMessageBox::critical(this, tr("Milvor2 error"),
                              tr("Cannot get full access to %1. Init unsuccessful").arg(m_controllerIp));
        return false;
    }
    return true;
}

bool MainWindow::isControllerReachable()
{
    if (!m_options.directStart || m_controllerIp.isEmpty())
        return false;
    const uint32_t ip = sockioResolveHost(m_controllerIp.toLatin1().constData());
    if (ip == 0)
        return false;
    SockioSocket *socket = nullptr;
    if (sockioUdpOpen(&socket, 0, SOCKIO_UDP_ANY_PORT | SOCKIO_UDP_BROADCAST) != 0)
        return false;
    static const char query[] = "milvor2 get system version";
    bool reachable = false;
    if (sockioUdpSendTo(socket, query, sizeof(query), ip, ControllerPort, 100000) == 0) {
        char answer[300];
        reachable = sockioUdpReceive(socket, answer, sizeof(answer), 500000, SOCKIO_RECV_ALLOW_FULL) > 0;
    }
    sockioClose(socket);
    return reachable;
}

void MainWindow::initController()
{
    char reply[IOManager::TextSize];
    m_io->prepareNextCommand(false, 10000, false);
    m_io->sendCommand(reply, "milvor2 init");

    m_eventDisplay = new EventDisplay(m_io, m_paths.logFolder, m_programLogFolder, m_controllerHostName);
    m_io->registerReceiver(BusTarget::Standard, m_eventDisplay);

    m_appStatusBar = new AppStatusBar(m_io, this);
    setStatusBar(m_appStatusBar);

    m_io->setParameter("output net %s udp my_ip %hu", "chmon", m_dataPort);
    m_io->sendCommand(reply, "milvor2 get output net %s", "chmon");
    m_io->setParameter("output active %s ts yes", "chmon");
    m_io->setParameter("output active %s 3d yes", "chmon");
    m_io->setParameter("output active %s 6d yes", "chmon");
    m_io->setParameter("output active %s 2dmon yes", "chmon");

    m_appStatusBar->showMessage(tr("Initialization complete."), 2000);
}

// ---------------------------------------------------------------- user interface

QMenu *MainWindow::createMenu(const QString &title, int order)
{
    QMenu *menu = new QMenu(title, this);
    m_host->registerMenu(menu, title, order);
    PluginHost::addPositionSeparators(menu, title == tr("&Display") ? MenuSeparators::DisplayStep : MenuSeparators::Step);
    return menu;
}

QAction *MainWindow::addOwnAction(QMenu *menu, const QString &text, int position, const QKeySequence &shortcut,
                                  const QString &tip, bool toolTip, bool enabledWhileMeasuring)
{
    QAction *action = new QAction(text, menu);
    action->setShortcut(shortcut);
    if (toolTip)
        action->setToolTip(tip);
    else
        action->setStatusTip(tip);
    action->setWhatsThis(tip);
    action->setData(position);
    menu->insertAction(PluginHost::findInsertPosition(menu, position), action);
    if (!enabledWhileMeasuring)
        m_host->addMeaInactiveAction(action);
    return action;
}

void MainWindow::buildGui()
{
    m_host = new PluginHost(this);

    QToolBar *mainToolBar = new QToolBar(tr("Start / Stop"), this);
    mainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    mainToolBar->setMinimumSize(80, 27);
    addToolBar(mainToolBar);
    ToolButton *startButton = new ToolButton(this);
    startButton->setMinimumHeight(22);
    mainToolBar->addWidget(startButton);

    // The object names are what the window layout file knows them by.
    const auto addStatusToolBar = [this](QToolBar *bar, const char *name) {
        bar->setObjectName(QLatin1String(name));
        bar->setMinimumHeight(25);
        addToolBar(bar);
    };
    addStatusToolBar(m_camStatusBar = new CamStatusBar(m_io, this), "QuickStatusToolBar");
    addStatusToolBar(m_freqStatusBar = new FreqStatusBar(m_io, this, m_versions), "FrequencyStatusToolBar");
    addStatusToolBar(m_trackingStatusBar = new TrackingStatusBar(m_io, this), "TrackingStatusToolBar");
    addStatusToolBar(m_radioStatusBar = new RadioStatusBar(m_io, this, m_versions), "RadioStatusToolBar");

    QMenu *milvor2 = createMenu(tr("&Milvor2"), MenuOrder::Milvor2);
    createMenu(tr("&Settings"), MenuOrder::Settings);
    createMenu(tr("&Calibration"), MenuOrder::Calibration);
    QMenu *display = createMenu(tr("&Display"), MenuOrder::Display);
    QMenu *about = createMenu(tr("&About"), MenuOrder::About);

    const bool zentiq = m_versions->model == QLatin1String("ZENTIQ");
    m_startAction = addOwnAction(milvor2, tr("&Start"), 650, QKeySequence(tr("M")), tr("Start or stop measurement"), false);
    connect(m_startAction, &QAction::triggered, this, &MainWindow::toggleMeasurement);
    startButton->setDefaultAction(m_startAction);
    if (m_versions->protocolVersion >= VersionTriple(1, 11, -1) && !zentiq) {
        QAction *search = addOwnAction(milvor2, tr("Search &hardware"), 750, QKeySequence(QStringLiteral("F2")),
                                       tr("Search hardware like new camera or new radio controller"), false, false);
        connect(search, &QAction::triggered, this, &MainWindow::apply_search_hardware);
    }
    QAction *standby = addOwnAction(milvor2, tr("C&ontroller standby"), 820, QKeySequence(),
                                    tr("Shut down the Controller to standby mode"), false);
    connect(standby, &QAction::triggered, this, &MainWindow::onSystemShutdown);
    if (!zentiq) {
        QAction *reboot = addOwnAction(milvor2, tr("Controller &reboot"), 860, QKeySequence(), tr("Reboot the Controller"), false);
        connect(reboot, &QAction::triggered, this, &MainWindow::apply_mox_reboot);
    }
    QAction *quit = addOwnAction(milvor2, tr("&Quit"), 1060, QKeySequence(tr("Q")), tr("Quit Milvor2"), false);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    m_eventDock = new QDockWidget(tr("Event Display"), this);
    m_eventDock->setObjectName(QStringLiteral("DisplayEvent"));
    m_eventDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                             | QDockWidget::DockWidgetFloatable);
    m_eventDock->setWidget(m_eventDisplay);
    addDockWidget(Qt::RightDockWidgetArea, m_eventDock);
    m_eventDock->hide();
    QAction *events = m_eventDock->toggleViewAction();
    events->setText(tr("&Events"));
    events->setStatusTip(tr("Show Controller messages"));
    events->setWhatsThis(tr("Show Controller messages"));
    events->setData(8100);
    display->insertAction(PluginHost::findInsertPosition(display, 8100), events);
    QAction *defaults = addOwnAction(display, tr("&Set to default"), 9100, QKeySequence(), tr("Set to default display"), false);
    connect(defaults, &QAction::triggered, this, &MainWindow::apply_default_layout);

    m_about = new AboutDlg2g(m_io, this, m_versions);
    QAction *aboutMilvor2 = addOwnAction(about, tr("&Milvor2"), 710, QKeySequence(QStringLiteral("F1")),
                                         tr("Show the detailed information of Milvor2"), true);
    connect(aboutMilvor2, &QAction::triggered, m_about, &AboutDlg2g::update_and_exec);
    QAction *aboutQt = addOwnAction(about, tr("About &Qt"), 730, QKeySequence(),
                                    tr("Show the detailed information of the Qt licence (LGPL)"), true);
    connect(aboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
    QAction *whatsThis = QWhatsThis::createAction(about);
    whatsThis->setWhatsThis(QStringLiteral("You've just found out what this is!"));
    whatsThis->setData(910);
    about->insertAction(PluginHost::findInsertPosition(about, 910), whatsThis);
}

void MainWindow::finishMenus()
{
    m_host->finishMenus();
    loadLayout(false);
    bool ok = false;
    const QString state = readStatusActive(&ok);
    m_measuring = ok && state == QLatin1String("mea");
    m_host->setMeasuring(m_measuring);
    updateWindowTitle();
}

void MainWindow::setOnlyDisplay(bool b)
{
    const QMap<QString, QMenu *> menus = m_host->menusByTitle();
    for (auto it = menus.cbegin(); it != menus.cend(); ++it) {
        if (it.key() != tr("&Display"))
            it.value()->setEnabled(b);
    }
    m_startAction->setEnabled(b);
}

QMenu *MainWindow::createPopupMenu()
{
    QMenu *menu = new QMenu(this);
    QList<QDockWidget *> docks = findChildren<QDockWidget *>();
    std::stable_sort(docks.begin(), docks.end(), [](QDockWidget *a, QDockWidget *b) {
        return a->toggleViewAction()->data().toInt() < b->toggleViewAction()->data().toInt();
    });
    bool separated = false;
    for (QDockWidget *dock : docks) {
        if (!separated && dock->toggleViewAction()->data().toInt() > 1000) {
            menu->addSeparator();
            separated = true;
        }
        if (dock->parent() == this)
            menu->addAction(dock->toggleViewAction());
    }
    menu->addSeparator();
    for (QToolBar *bar : findChildren<QToolBar *>()) {
        if (bar->parent() == this)
            menu->addAction(bar->toggleViewAction());
    }
    return menu;
}

// ---------------------------------------------------------------- identity

void MainWindow::readControllerMac()
{
    if (!(m_versions->protocolVersion >= VersionTriple(1, 1, -1)))
        return;
    char mac[IOManager::TextSize];
    if (m_io->getString(mac, "system ethernet_mac") == 0) {
        m_controllerMac = QString::fromLatin1(mac);
    } else {
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, "Error: Unable to get MAC address of controller");
        m_controllerMac.clear();
    }
}

void MainWindow::readControllerIp()
{
    char net[IOManager::TextSize];
    if (m_io->getString(net, "system net") != 0)
        return;
    const QStringList words = QString::fromLatin1(net).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() >= 2)
        m_controllerIp = words.at(1);
}

void MainWindow::updateWindowTitle()
{
    setWindowTitle(readWindowTitle(m_io, *m_versions));
}

void MainWindow::checkForOldFrontend()
{
    if (!m_prefs.notifyOldFrontendOrBackend || m_versions->protocolVersion < VersionTriple(0, 8, -1))
        return;
    char version[IOManager::TextSize];
    if (m_io->getString(version, "system version") != 0)
        return;
    QString firstWord;
    if (!isControllerNewer(QString::fromLatin1(version), &firstWord))
        return;
    const QString text = QStringLiteral("The version of Milvor2 (v%1.%2.%3%4) is older than the Controller version (%5)!")
                             .arg(FrontendVersion::Major)
                             .arg(FrontendVersion::Minor)
                             .arg(FrontendVersion::Patch)
                             .arg(QString::fromLatin1(FrontendVersion::Suffix), firstWord);
    const QString update = QStringLiteral("Please update Milvor2.");
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, (text + QLatin1Char(' ') + update).toLatin1().constData());
    QMessageBox::warning(this, QStringLiteral("Milvor2"), text + QLatin1Char('\n') + update, QMessageBox::Ok);
}

void MainWindow::onReceiveConfigurationChanged()
{
    if (m_appStatusBar)
        m_appStatusBar->update_status();
    char host[IOManager::TextSize];
    if (m_io->getString(host, "system hostname") == 0)
        m_controllerHostName = QString::fromLatin1(host);
    readControllerIp();
}

// ---------------------------------------------------------------- messages

QString MainWindow::frontendLine(const QList<ModuleInterface *> &modules)
{
    QString line = QStringLiteral("%1 %2").arg(versionText(), QString::fromLatin1(FrontendVersion::BuildDate));
    for (ModuleInterface *module : modules)
        line += QStringLiteral("|%1;%2").arg(module->moduleName(), module->moduleVersion());
    return line;
}

void MainWindow::sendStartupMessages()
{
    const QByteArray version = versionText().toLatin1();
    m_io->sendMessage(BusTarget::ServiceModule, BusSender::Milvor2, BusType::Ordinary, version.constData());
    m_io->sendMessage(BusTarget::UpdateModule, BusSender::Milvor2, BusType::Ordinary, version.constData());
    m_io->sendMessage(BusTarget::ConfigurationsModule, BusSender::Milvor2, BusType::Ordinary, frontendLine(m_host->modules()).toLatin1().constData());
    const QByteArray updated = m_prefs.lastFrontendUpdate.isValid()
                                   ? m_prefs.lastFrontendUpdate.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1()
                                   : QByteArray();
    m_io->sendMessage(BusTarget::ConfigurationsModule, BusSender::LastFrontendUpdate, BusType::Ordinary, updated.constData());
    m_io->sendMessage(BusTarget::CameraSettingsModule, BusSender::Milvor2, BusType::Ordinary,
                      m_prefs.showDynamicReflexSuppression ? "ShowDynReflexSuppr" : "HideDynReflexSuppr");
    m_io->sendMessage(BusTarget::UpdateModule, BusSender::Milvor2, BusType::Ordinary,
                      m_prefs.notifyOldFrontendOrBackend ? "CheckForOldFrontendOrBackend"
                                                         : "NotCheckForOldFrontendOrBackend");
}

void MainWindow::registerMessageReceiver()
{
    m_receiver = new MainAppMessageReceiver(this, m_io);
    m_io->registerReceiver(BusTarget::GlobalEvent, m_receiver);
    m_io->registerReceiver(BusTarget::MainWindow, m_receiver);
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
    m_io->sendMessage(BusTarget::SpacelearnModule, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

void MainWindow::onReceiveFlatviewMostActiveChanged(QString text)
{
    m_io->sendMessage(BusTarget::SpacelearnModule, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

void MainWindow::notify_body_admin()
{
    if (m_host->hasModule(QStringLiteral("GUI Body Calibration")))
        m_io->sendMessage(BusTarget::BodyAdministrationModule, BusSender::Milvor2, BusType::Ordinary, "bodycalibration available");
    if (m_host->hasModule(QStringLiteral("GUI Body Adjustment")))
        m_io->sendMessage(BusTarget::BodyAdministrationModule, BusSender::Milvor2, BusType::Ordinary, "bodyadjustment available");
}

void MainWindow::openMessageBox(int severity, QString title, QString text)
{
    emit sendOpenMessageBox(severity, title, text);
}

void MainWindow::displayMessageBox(int severance, QString title, QString msg)
{
    if (severance == 1)
        QMessageBox::warning(this, title, msg, QMessageBox::Ok, QMessageBox::Ok);
    else if (severance == 2)
        QMessageBox::critical(this, title, msg, QMessageBox::Ok, QMessageBox::Ok);
    else
        QMessageBox::information(this, title, msg, QMessageBox::Ok, QMessageBox::Ok);
}

// ---------------------------------------------------------------- layout and preferences

void MainWindow::saveLayout()
{
    WindowLayout::save(this, m_paths.layoutFile(), warningBoxes(this));
}

void MainWindow::loadLayout(bool bDefault)
{
    WindowLayout::load(this, m_paths.layoutFile(), m_paths.defaultLayoutFile(), bDefault, warningBoxes(this));
}

void MainWindow::loadLayout()
{
    loadLayout(false);
}

void MainWindow::apply_default_layout()
{
    loadLayout(true);
}

void MainWindow::savePreferences()
{
    m_prefs.controllerIp = m_controllerIp;
    m_prefs.controllerHostName = m_controllerHostName;
    m_prefs.controllerMac = m_controllerMac;
    ::savePreferences(m_prefs, m_paths.configFolder, m_paths.preferencesFile(), warningBoxes(this));
}

// ---------------------------------------------------------------- measurement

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
                m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, tr("measurement start unsuccessful!").toLatin1().constData());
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
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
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

namespace {
// Program-wide, so that they survive the rebuilding of the main window after
// a reconnect.
int statusFailures = 0;
bool waitAnnounced = false;
}

MainWindow::ReconnectTimings &MainWindow::reconnectTimings()
{
    static ReconnectTimings timings;
    return timings;
}

int MainWindow::countdownSeconds(int remainingMs)
{
    return (remainingMs + 999) / 1000;
}

int MainWindow::statusFailureCount()
{
    return statusFailures;
}

void MainWindow::update_status()
{
    // Never wait behind another command or a pending asynchronous one.
    if (m_io->isBusy())
        return;
    char state[IOManager::TextSize];
    if (m_io->getString(state, "status active") != 0) {
        // One failure is tolerated; the poll has nothing to show then.
        if (++statusFailures > 1)
            connectionLost();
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
            m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, waiting.toLatin1().constData());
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

void MainWindow::connectionLost()
{
    onReceiveAppReadyToShutdown();

    const ReconnectTimings &timings = reconnectTimings();
    const bool canReconnect = m_versions->protocolVersion >= VersionTriple(1, 12, -1);
    QMessageBox box(this);
    box.setWindowTitle(tr("Command Error"));
    box.setIcon(QMessageBox::Critical);
    box.setText(tr("Connection to Controller lost.\nMilvor2 will be closed."));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    if (canReconnect) {
        m_reconnectButton = box.addButton(
            QStringLiteral("%1 (%2)").arg(tr("Reconnect")).arg(timings.countdownSeconds), QMessageBox::ActionRole);
        m_reconnectButton->setEnabled(false);
    }
    box.resize(300, box.height());
    box.raise();

    if (!m_reconnectSocket && sockioUdpOpen(&m_reconnectSocket, 0, SOCKIO_UDP_ANY_PORT) != 0)
        m_reconnectSocket = nullptr;
    m_reconnectIp = sockioResolveHost(m_ipDialog->trackboxIpText(0).toLatin1().constData());

    if (canReconnect) {
        m_reconnectClock.start();
        QTimer::singleShot(timings.firstTestMs, this, &MainWindow::testReconnectPossible);
    }

    box.exec();
    const bool reconnect = m_reconnectButton && box.clickedButton() == m_reconnectButton;
    m_reconnectButton = nullptr;
    // 42 makes the program entry build a new main window.
    QCoreApplication::exit(reconnect ? 42 : 0);
}

void MainWindow::testReconnectPossible()
{
    // The box may have closed while this test was scheduled.
    if (!m_reconnectButton)
        return;
    const ReconnectTimings &timings = reconnectTimings();
    const int width = m_reconnectButton->width();

    static const char query[] = "milvor2 get system access";
    int received = -2;
    if (m_reconnectSocket && sockioUdpSendTo(m_reconnectSocket, query, sizeof(query), m_reconnectIp, ControllerPort, 200) == 0) {
        char answer[301];
        received = sockioUdpReceive(m_reconnectSocket, answer, 300, 100000, 0);
        if (received > 0) {
            answer[received] = '\0';
            if (strcmp(answer, "milvor2 set system access full") == 0) {
                m_reconnectButton->setText(tr("&Reconnect"));
                m_reconnectButton->setMinimumWidth(width);
                m_reconnectButton->setEnabled(true);
                return;
            }
        }
    }
    const int interval = received == -1 ? timings.retryAfterSilenceMs : timings.retryMs;

    const qint64 remaining = qint64(timings.countdownSeconds) * 1000 - m_reconnectClock.elapsed();
    if (remaining <= 0) {
        m_reconnectButton->setText(tr("&Reconnect"));
        return;
    }
    m_reconnectButton->setText(QStringLiteral("%1 (%2)").arg(tr("&Reconnect")).arg(countdownSeconds(int(remaining))));
    m_reconnectButton->setMinimumWidth(width);
    QTimer::singleShot(interval, this, &MainWindow::testReconnectPossible);
}

void MainWindow::apply_search_hardware()
{
    SearchHardwareDlg dialog(this, m_io);
    // Accepted means a search ran, whatever its outcome: tell the modules
    // that the hardware may have changed.
    if (dialog.update_and_exec() == 1)
        m_io->sendMessage(BusTarget::GlobalEvent, BusSender::Milvor2, BusType::HardwareChanged, "");
}

// ---------------------------------------------------------------- shutdown

void MainWindow::stopPolling()
{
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
    if (m_versions->protocolVersion < VersionTriple(1, 7, -1))
        return false;
    char available[IOManager::TextSize];
    if (m_io->getString(available, "cascade available") != 0 || strcmp(available, "yes") != 0)
        return false;
    int slaves = 0;
    return m_io->getInt(&slaves, "cascade number_of_connected_slaves") == 0 && slaves > 0;
}

void MainWindow::onReceiveAppReadyToShutdown()
{
    m_prefs.cascadedSystem = isCascadeMaster();
    savePreferences();
    saveLayout();
    stopPolling();
    m_host->shutdownModules();
}

void MainWindow::shutdownWithCommand(const QString &command)
{
    if (m_appStatusBar)
        m_appStatusBar->update_status();
    char host[IOManager::TextSize];
    if (m_io->getString(host, "system hostname") == 0)
        m_controllerHostName = QString::fromLatin1(host);
    readControllerIp();
    onReceiveAppReadyToShutdown();
    if (!command.isEmpty()) {
        char reply[IOManager::TextSize];
        m_io->sendCommand(reply, "%s", command.toLatin1().constData());
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QString command;
    if (readStatusActive() == QLatin1String("mea")) {
        QMessageBox box(QMessageBox::Question, tr("Quit Milvor2"), tr("Measurement is active. Stop measurement? "),
                        QMessageBox::Yes | QMessageBox::No, this);
        // No default button: Enter must not stop a measurement by accident.
        for (QAbstractButton *button : box.buttons()) {
            if (auto *push = qobject_cast<QPushButton *>(button))
                push->setAutoDefault(false);
        }
        if (box.exec() == QMessageBox::Yes)
            command = QStringLiteral("milvor2 tracking stop");
    }
    shutdownWithCommand(command);
    event->accept();
}

void MainWindow::onSystemShutdown()
{
    if (QMessageBox::question(this, tr("Milvor2"), QStringLiteral("Shut down the Controller?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    shutdownWithCommand(QStringLiteral("milvor2 system shutdown"));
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

// ---------------------------------------------------------------- program entry

void installTranslations()
{
    const QDir lang(QStringLiteral("lang"));
    for (const QString &name : lang.entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String("_de.qm")))
            continue;
        auto *translator = new QTranslator(qApp);
        translator->load(QStringLiteral("lang/") + name.left(name.size() - 3));
        QCoreApplication::installTranslator(translator);
    }
}

QString joinArguments(const QStringList &arguments)
{
    QString joined;
    for (int i = 1; i < arguments.size() && i <= 5; ++i) {
        if (i > 1)
            joined += QLatin1Char(' ');
        joined += arguments.at(i);
    }
    return joined;
}

int runMainWindows(QString arguments)
{
    for (;;) {
        MainWindow *window = new MainWindow(arguments);
        if (window->startupEnded()) {
            const int code = window->startupExitCode();
            delete window;
            return code;
        }
        useCNumericLocale();
        window->show();
        const int code = QApplication::exec();
        delete window;
        if (code != 42)
            return code;
        arguments = QStringLiteral("-directstart");
    }
}
