#ifndef MILVOR2_MAINWINDOW_H
#define MILVOR2_MAINWINDOW_H

#include "commandline.h"
#include "frontendpaths.h"
#include "messageboxprovider.h"

#include <atomic>
#include "preferences.h"
#include "socketholder.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QToolButton>

#include <cstdint>

class AboutDlg2g;
class AppStatusBar;
class CamStatusBar;
class EventDisplay;
class FreqStatusBar;
class IOManager;
class IOManagerUdpTcp;
class IpDialog;
class MainAppMessageReceiver;
class PluginHost;
class QAction;
class QDockWidget;
class QMenu;
class QPushButton;
class QTimer;
class RadioStatusBar;
class TrackingStatusBar;
struct BackendVersions;

// The start/stop button of the main tool bar: takes the keyboard focus
// before it handles a press, so a focused editor commits its text first.
class ToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ToolButton(QWidget *parent) : QToolButton(parent) {}

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// The program's one window. The constructor performs the whole start-up:
// it returns either with a connected, initialised controller connection and
// loaded plugins, or with startupEnded() set, in which case the caller ends
// the program with startupExitCode() (the event loop cannot end it before it
// runs).
class MainWindow : public QMainWindow, public MessageBoxProvider
{
    Q_OBJECT
public:
    explicit MainWindow(QString arguments, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainWindow() override;

    void openMessageBox(int severity, QString title, QString text) override;
    bool isMessageBoxOpen() const override;
    // The window's context menu: plugin docks, the event display, tool bars.
    QMenu *createPopupMenu() override;

    bool startupEnded() const { return m_startupEnded; }
    int startupExitCode() const { return m_startupExitCode; }

    IOManager *connection() const;
    BackendVersions *backendVersions() const { return m_versions; }
    PluginHost *pluginHost() const { return m_host; }
    QAction *startAction() const { return m_startAction; }
    EventDisplay *eventDisplay() const { return m_eventDisplay; }
    const Preferences &preferences() const { return m_prefs; }
    QString controllerIpText() const { return m_controllerIp; }
    QString controllerHostName() const { return m_controllerHostName; }
    QString controllerMacText() const { return m_controllerMac; }
    uint16_t dataPort() const { return m_dataPort; }
    const FrontendPaths &paths() const { return m_paths; }
    const CommandLineOptions &commandLineOptions() const { return m_options; }

    // The argument text of the window built after the reconnect choice: the
    // same controller again ("-host X", with its "-wakeup MAC"), or the last
    // stored one ("-directstart") after an interactive start.
    static QString restartArguments(const CommandLineOptions &options);

    // The front-end version and build date, as the start-up messages and
    // the about dialog show them.
    static QString frontendLine(const QList<class ModuleInterface *> &modules);

    // Timings of the reconnect offer after a lost connection; tests shorten
    // them.
    struct ReconnectTimings
    {
        int countdownSeconds = 30;
        int firstTestMs = 100;
        int retryMs = 500;
        int retryAfterSilenceMs = 900;   // the controller did not answer at all
    };
    static ReconnectTimings &reconnectTimings();
    // Whole seconds shown for the time left, a started second counting full.
    static int countdownSeconds(int remainingMs);
    // Status reads that failed in a row. It belongs to the program, not to
    // one window: a window built after a reconnect starts with it.
    static int statusFailureCount();

signals:
    void sendOpenMessageBox(int severance, QString title, QString msg);

public slots:
    void displayMessageBox(int severance, QString title, QString msg);
    void saveLayout();
    void loadLayout(bool bDefault);
    void loadLayout();
    void toggleMeasurement();
    void update_status();
    void onReceiveConfigurationChanged();
    void onReceiveAppReadyToShutdown();
    void onReceiveFlatviewTabChanged(QString text);
    void onReceiveFlatviewMostActiveChanged(QString text);

private slots:
    void onSystemShutdown();
    void checkForOldFrontend();
    void apply_default_layout();
    void apply_mox_reboot();
    void apply_search_hardware();
    void notify_body_admin();
    void testReconnectPossible();

public slots:
    void setOnlyDisplay(bool b);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void endStartup();
    bool connectWithDialog();
    bool connectDirect();
    bool openConnection(const QString &address, uint16_t port, const QString &nameForBox, bool writePrefsOnFailure);
    bool checkFullAccess();
    void initController();
    bool isControllerReachable();
    void buildGui();
    QMenu *createMenu(const QString &title, int order);
    QAction *addOwnAction(QMenu *menu, const QString &text, int position, const QKeySequence &shortcut,
                          const QString &tip, bool toolTip, bool enabledWhileMeasuring = true);
    void finishMenus();
    void readControllerMac();
    void readControllerIp();
    void refreshControllerIdentity();
    void updateWindowTitle();
    void sendStartupMessages();
    void registerMessageReceiver();
    // An ordinary message of the main program (sender "Milvor2").
    void sendOwnMessage(const char *target, const QByteArray &text);
    void startMeasurementIfStopped();
    void measurementToggled(bool started);
    void connectionLost();
    void shutdownWithCommand(const QString &command);
    void stopPolling();
    bool isCascadeMaster();
    void savePreferences();
    QString readStatusActive(bool *ok = nullptr);

    bool m_startupEnded = false;
    int m_startupExitCode = 0;

    FrontendPaths m_paths;
    QString m_programLogFolder;
    Preferences m_prefs;
    CommandLineOptions m_options;

    IOManagerUdpTcp *m_io = nullptr;
    BackendVersions *m_versions = nullptr;
    IpDialog *m_ipDialog = nullptr;
    QString m_controllerIp;
    QString m_controllerHostName;
    QString m_controllerMac;
    uint16_t m_dataPort = 0;

    PluginHost *m_host = nullptr;
    QAction *m_startAction = nullptr;
    EventDisplay *m_eventDisplay = nullptr;
    QDockWidget *m_eventDock = nullptr;
    AppStatusBar *m_appStatusBar = nullptr;
    CamStatusBar *m_camStatusBar = nullptr;
    FreqStatusBar *m_freqStatusBar = nullptr;
    TrackingStatusBar *m_trackingStatusBar = nullptr;
    RadioStatusBar *m_radioStatusBar = nullptr;
    AboutDlg2g *m_about = nullptr;
    MainAppMessageReceiver *m_receiver = nullptr;
    QTimer *m_statusTimer = nullptr;
    bool m_measuring = false;
    // Error boxes that the connection asked for during a poll, not yet shown
    // and shown (GUI thread only): while there are any, no poll starts.
    bool m_polling = false;
    int m_pollBoxesAsked = 0;
    // Boxes asked for by any caller and not closed yet; asked from any thread.
    std::atomic<int> m_boxesPending{0};
    int m_pollBoxesOpen = 0;

    // Reconnect offer after a lost connection.
    QPointer<QPushButton> m_reconnectButton;
    QElapsedTimer m_reconnectClock;
    SocketHolder m_reconnectSocket;
    uint32_t m_reconnectIp = 0;
};

// Program entry helpers: translations from "lang", the joined argument text
// (at most five arguments) and the restart loop.
void installTranslations();
QString joinArguments(const QStringList &arguments);
int runMainWindows(QString arguments);

#endif
