/*
 * Performs the main window's start-up in its constructor and its teardown in the destructor, shows
 * message boxes asked for from any thread, and saves and loads the layout and preferences. The
 * constructor either stops early through endStartup(), after the help dialog or a failed
 * connection, or it connects, builds the GUI, loads plugins and starts a 200 ms status timer.
 * Boxes travel through a queued signal, and counters track boxes still pending and boxes raised
 * during a poll. runMainWindows builds window after window for as long as the event loop ends with
 * 42.
 */
#include "mainwindow.h"

#include "aboutdlg2g.h"
#include "backendversions.h"
#include "busnames.h"
#include "controlleridentity.h"
#include "eventdisplay.h"
#include "helpcommandline.h"
#include "iomanagerudptcp.h"
#include "mainappmessagereceiver.h"
#include "numericlocale.h"
#include "pluginhost.h"
#include "settingswarning.h"
#include "sockio.h"
#include "statusbars.h"
#include "windowlayout.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QMessageBox>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QTranslator>

// The start-up sequence and the window's end, its message boxes, layout and
// preferences, and the program entry. The jobs of the window live beside it:
// mainwindowconnect.cpp, mainwindowgui.cpp, mainwindowmessages.cpp,
// mainwindowmeasurement.cpp, mainwindowreconnect.cpp, mainwindowshutdown.cpp.

// The images live in a static library: register them before first use.
static void initResources()
{
    Q_INIT_RESOURCE(images);
}

MainWindow::MainWindow(QString arguments, QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    initResources();
    setObjectName(QStringLiteral("MainWindow"));
    // The connection is queued, so a box asked for from a worker thread is shown on the window's
    // thread, and a caller on the GUI thread returns before the modal box opens.
    connect(this, &MainWindow::sendOpenMessageBox, this, &MainWindow::displayMessageBox, Qt::QueuedConnection);
    m_prefs.externalCommandTimeoutUs = Preferences::DefaultCommandTimeoutUs;

    m_paths = FrontendPaths::forUser(QDir::homePath(), QCoreApplication::applicationDirPath());
    const QString programLogs = m_paths.programFolder + QStringLiteral("/logs");
    // Left empty when that folder cannot be written; initController passes the value on to
    // EventDisplay.
    m_programLogFolder = EventDisplay::isFolderWritable(programLogs) ? programLogs : QString();

    m_options = parseCommandLine(arguments);
    // With help asked for, the dialog is the whole run: endStartup makes runMainWindows delete the
    // window and return 0 without entering the event loop.
    if (m_options.help) {
        HelpCommandLine help(this);
        help.exec();
        endStartup();
        return;
    }

    // The direct path needs both a direct-start, host or measure option and a non-empty host. For
    // example, "-directstart" with no host still opens the dialog, where it only affects the
    // reachability probe.
    const bool connected = ((m_options.directStart || m_options.hostGiven || m_options.measure) && !m_options.host.isEmpty())
                               ? connectDirect()
                               : connectWithDialog();
    // A failed or cancelled connection also ends start-up with code 0, after any error box the
    // connect step showed.
    if (!connected) {
        endStartup();
        return;
    }

    m_io->setDefaultTimeoutUs(m_prefs.externalCommandTimeoutUs);
    m_versions = readBackendVersions(m_io);
    buildGui();
    // buildGui creates m_host, so plugin loading has to follow it.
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

    // With the measure option, the constructor pauses for 100 ms and then starts measurement
    // unless it is already running.
    if (m_options.measure) {
        sockioSleepMs(100);
        startMeasurementIfStopped();
    }
}

MainWindow::~MainWindow()
{
    // Teardown order matters. The receivers are unregistered first so the bus stops calling into
    // them, then the modules are released. Next the widgets built on m_io and m_versions are
    // deleted, and only then the connection and the versions they use.
    m_reconnectSocket.close();
    // Nothing polls while the window goes, whichever way it ended.
    stopPolling();
    // m_io is null when start-up ended before connecting. The other pointers are then null too,
    // and deleting null does nothing.
    if (m_io) {
        if (m_eventDisplay)
            m_io->unregisterReceiver(BusTarget::Standard, m_eventDisplay);
        if (m_receiver) {
            m_io->unregisterReceiver(BusTarget::GlobalEvent, m_receiver);
            m_io->unregisterReceiver(BusTarget::MainWindow, m_receiver);
        }
    }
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
    // Detaches the application status bar, which was built on m_io, before the connection is
    // deleted.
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
    // The code is 0 in every early end, whether after the help dialog or after a failed or refused
    // connection.
    m_startupEnded = true;
    m_startupExitCode = 0;
}

void MainWindow::openMessageBox(int severity, QString title, QString text)
{
    // Only the GUI thread polls; a box asked for from there during a poll is
    // the poll's.
    if (m_polling && QThread::currentThread() == thread())
        ++m_pollBoxesAsked;
    // Counted before emitting, so isMessageBoxOpen already reports true when the caller returns,
    // even though the box opens later on the event loop.
    ++m_boxesPending;
    emit sendOpenMessageBox(severity, title, text);
}

bool MainWindow::isMessageBoxOpen() const
{
    return m_boxesPending.load() > 0;
}

void MainWindow::displayMessageBox(int severance, QString title, QString msg)
{
    // Moves one poll request from asked to open. For example, with one poll box: asked 1 and open
    // 0 becomes asked 0 and open 1 while it shows, then open 0 when it closes.
    const bool pollBox = m_pollBoxesAsked > 0;
    if (pollBox) {
        --m_pollBoxesAsked;
        ++m_pollBoxesOpen;
    }
    // The guard runs when the modal call returns, so both counters fall back on every path out of
    // this slot.
    auto closed = qScopeGuard([this, pollBox] {
        if (pollBox)
            --m_pollBoxesOpen;
        --m_boxesPending;
    });
    // 1 gives a warning, 2 a critical box, and any other value an information box.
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
    // Passing true chooses the default layout file over the user's saved one.
    loadLayout(true);
}

void MainWindow::savePreferences()
{
    // The identity found while connecting is copied in just before writing, so the next dialog
    // start presets the same controller.
    m_prefs.controllerIp = m_controllerIp;
    m_prefs.controllerHostName = m_controllerHostName;
    m_prefs.controllerMac = m_controllerMac;
    ::savePreferences(m_prefs, m_paths.configFolder, m_paths.preferencesFile(), warningBoxes(this));
}

// ---------------------------------------------------------------- program entry

QString MainWindow::restartArguments(const CommandLineOptions &options)
{
    // A "-host" start never reads the stored preferences: "-directstart"
    // would connect to whichever controller they name, not to the lost one.
    if (options.hostGiven && !options.host.isEmpty()) {
        // For example, host "box1" with no wakeup gives "-host box1", and with a wakeup MAC "
        // -wakeup " plus that MAC is appended.
        QString text = QStringLiteral("-host ") + options.host;
        if (options.wakeup && !options.wakeupMac.isEmpty())
            text += QStringLiteral(" -wakeup ") + options.wakeupMac;
        return text;
    }
    return QStringLiteral("-directstart");
}

void installTranslations()
{
    // The path is relative to the working directory. Each file ending in "_de.qm" is installed,
    // with the last three characters dropped from its name, so "app_de.qm" loads "lang/app_de".
    // The translators are parented to qApp and stay for the program's life.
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
    // Skips argument 0 and keeps at most arguments 1 to 5, joined by single spaces, so "prog a b c
    // d e f" gives "a b c d e".
    for (int i = 1; i < arguments.size() && i <= 5; ++i) {
        if (i > 1)
            joined += QLatin1Char(' ');
        joined += arguments.at(i);
    }
    return joined;
}

int runMainWindows(QString arguments)
{
    // Each pass builds a fresh window. A start-up that ended early returns its code without
    // showing anything.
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
        // The restart arguments are read before the delete because they come from the window's
        // options.
        const QString restart = MainWindow::restartArguments(window->commandLineOptions());
        delete window;
        // Only 42 loops round to build a new window with those arguments; any other code ends the
        // program.
        if (code != 42)
            return code;
        arguments = restart;
    }
}

#include "moc_mainwindow.cpp"
