/*
 * Drives the flat camera monitor. On the data path it receives "2dmon" lines and keeps the latest
 * frame per present camera under a mutex, read back by frameForCamera. In full mode, where the
 * parent is a QMainWindow, it also builds per-camera nodes that share status records, tab docks
 * and a most-active dock, and one context menu that all nodes share. Without a main window only
 * the subscription and the frame store exist. updateMonitor rebuilds nodes and layout when the
 * controller's camera counts change. measurementStarted starts the two timers: the status poll
 * sends rays per camera on the bus, and the most-active refresh re-ranks the nodes.
 */
#include "monitormodemaster.h"

#include "controllercount.h"
#include "backendversions.h"
#include "busnames.h"
#include "cameranode.h"
#include "camerastatusrecord.h"
#include "helpdialog.h"
#include "iomanager.h"
#include "monitormodemessagereceiver.h"
#include "monitormodewidget.h"
#include "monitormodewindow.h"
#include "monitortexts.h"
#include "preferencefile.h"
#include "reflexscanresultdlg.h"
#include "safefilewriter.h"
#include "skipareas.h"
#include "startreflexscanwidget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <QWidgetAction>

#include <algorithm>
#include <cstring>

namespace {

// Adds a non-clickable QLabel as a menu entry through a QWidgetAction, which takes ownership of
// it. The label is handed back on request so its text can be changed later.
QWidgetAction *labelAction(QMenu *menu, const QString &text, QLabel **label = nullptr)
{
    auto action = new QWidgetAction(menu);
    auto widget = new QLabel(text);
    widget->setMargin(4);
    action->setDefaultWidget(widget);
    menu->addAction(action);
    if (label)
        *label = widget;
    return action;
}

}

// m_full is true only when the parent is a QMainWindow. The preference folder is built from the
// home path and the module version.
MonitorModeMaster::MonitorModeMaster(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions,
                                     StartReflexScanWidget *scanWidget, const QString &moduleVersion)
    : QWidget(parent),
      m_io(ioManager),
      m_versions(backendVersions),
      m_scanWidget(scanWidget),
      m_mainWindow(qobject_cast<QMainWindow *>(parent)),
      m_full(m_mainWindow != nullptr),
      m_preferenceFolder(QDir::homePath() + QStringLiteral("/.OXA/Milvor2/modules/flatviewof/") + moduleVersion
                         + QStringLiteral("/config"))
{
    m_lineBuffer[0] = '\0';
    // Cached once at construction. refreshCameraStatus and the cameras-per-tab calls use this flag
    // instead of asking again.
    m_protocolAtLeast1_11 = protocolAtLeast(11);
    // Without a main window there are no menus, nodes, docks or timers. The frame store is sized
    // only by readCameraCount, which in this mode runs from updateMonitor.
    if (!m_full) {
        m_io->addRequester(this);
        m_io->subscribeData("2dmon", this);
        return;
    }

    m_moduleMenu = new QMenu;
    m_moduleAction = new QAction(tr("Monitor 2DOF"), this);
    m_moduleAction->setStatusTip(tr("Show 2DOF camera images"));
    m_moduleAction->setWhatsThis(tr("Show 2DOF camera images"));
    m_moduleAction->setMenu(m_moduleMenu);
    m_skipAreas = new SkipAreaHelper(this, m_io);
    // The scan action's enabled state is remembered as it was before this module touches anything.
    if (m_scanWidget)
        m_savedScanActionState = m_scanWidget->startReflexScanAction()->isEnabled();

    // The order matters. Nodes take the context menu and the timeline, so both come first. The
    // missing count must be known before readCameraCount checks the sum. Preferences need the
    // camera count and fill the camera order and the OpenGL flag that the tab windows receive. The
    // most-active dock comes after the tab docks so it can join them as a tab. The layout comes
    // last.
    createContextMenu();
    createAnimationTimeLine();
    m_missingCameraCount = readMissingCameraCount();
    readCameraCount();
    createCameraNodes();
    readPreferences();
    createTabDocks();
    createMostActiveDock();
    createMostActiveWindow();
    layoutFromController();

    if (m_scanWidget)
        connect(m_scanWidget, &StartReflexScanWidget::sigStartReflexScan, this, &MonitorModeMaster::onStartReflexScan);

    // Both timers are only configured here; measurementStarted starts them.
    m_mostActiveTimer.setInterval(MostActivePollMs);
    connect(&m_mostActiveTimer, &QTimer::timeout, this, &MonitorModeMaster::update_active_window);
    m_io->addRequester(this);
    m_io->subscribeData("2dmon", this);
    // The message receiver exists only in full mode, so the destructor checks m_receiver before
    // unregistering.
    initMessageReceiver();
    m_statusTimer.setInterval(StatusPollMs);
    connect(&m_statusTimer, &QTimer::timeout, this, &MonitorModeMaster::updateAllCameraStatus);
}

MonitorModeMaster::~MonitorModeMaster()
{
    // Timers and bus hooks go first, so no poll, data line or bus event reaches a half-destroyed
    // object.
    m_statusTimer.stop();
    m_mostActiveTimer.stop();
    if (m_receiver)
        m_io->unregisterReceiver(BusTarget::GlobalEvent, m_receiver);
    m_io->unsubscribeData("2dmon", this);
    m_io->removeRequester(this);
    if (!m_full)
        return;
    delete m_resultDialog;
    m_resultDialog = nullptr;
    delete m_contextMenu;
    m_contextMenu = nullptr;
    // The windows' views leave the scenes before the nodes go.
    delete m_mostActiveDock;
    m_mostActiveDock = nullptr;
    // The most-active window was the dock's widget and went with it.
    m_mostActiveWindow = nullptr;
    qDeleteAll(m_tabDocks);
    m_tabDocks.clear();
    // The tab windows were set as their docks' widgets and were deleted with them.
    m_tabWindows.clear();
    qDeleteAll(m_tabNodes);
    qDeleteAll(m_mostActiveNodes);
    // Records go after both node lists, since every node holds a pointer to one.
    qDeleteAll(m_statusRecords);
    // The module menu was created without a parent, so nothing else deletes it.
    delete m_moduleMenu;
}

bool MonitorModeMaster::protocolAtLeast(int minor) const
{
    // Without backend versions every feature check answers false.
    return m_versions && m_versions->protocolVersion >= VersionTriple(1, minor, -1);
}

// ---------------------------------------------------------------------------
// Frame store

int MonitorModeMaster::receiveData(const char *, const char *line)
{
    // A line that does not fit the buffer is dropped, never cut.
    const size_t length = strnlen(line, MonitorLineBufferSize);
    // A length equal to the buffer size means no NUL was found within it. Example: 20479
    // characters pass and copy 20480 bytes with the NUL.
    if (length >= size_t(MonitorLineBufferSize))
        return -1;
    std::memcpy(m_lineBuffer, line, length + 1);
    // Parsing runs outside the lock into m_scratch, so the lock covers only the copy. m_scratch
    // keeps its previous aspect ratio when a line's value is refused.
    const int parsed = ::parseMonitorLine(m_lineBuffer, &m_scratch);

    std::lock_guard<std::mutex> lock(m_frameLock);
    // The aspect ratio is published even for lines that fail or name an unknown camera.
    m_lastAspectRatio = m_scratch.aspectRatio;
    if (parsed != 0 || m_scratch.camera < 0 || size_t(m_scratch.camera) >= m_frames.size())
        return -1;
    // The whole frame is copied, so a reader never sees a half-parsed line.
    m_frames[size_t(m_scratch.camera)] = m_scratch;
    return 0;
}

CameraFrame MonitorModeMaster::frameForCamera(int cameraIndex)
{
    std::lock_guard<std::mutex> lock(m_frameLock);
    if (cameraIndex < 0 || size_t(cameraIndex) >= m_frames.size())
        return CameraFrame();
    return m_frames[size_t(cameraIndex)];
}

float MonitorModeMaster::lastAspectRatio()
{
    std::lock_guard<std::mutex> lock(m_frameLock);
    return m_lastAspectRatio;
}

void MonitorModeMaster::onResetCamData()
{
    // Only the intensity and marker count are zeroed. Camera numbers and aspect ratios stay, and
    // any later line overwrites the frame anyway.
    std::lock_guard<std::mutex> lock(m_frameLock);
    for (CameraFrame &frame : m_frames) {
        frame.intensity = 0;
        frame.markerCount = 0;
    }
}

void MonitorModeMaster::clearFrameStore()
{
    // Empties the store; only readCameraCount fills it again.
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_frames.clear();
}

void MonitorModeMaster::readCameraCount()
{
    const int previous = m_cameraCount;
    int count = 0;
    // A failed read or a negative count counts as zero cameras.
    if (getCount(m_io, &count, CountLimit::Cameras, "camera number_of_cameras") != 0 || count < 0)
        count = 0;
    m_cameraCount = count;
    // Present and missing cameras are numbered apart, each up to the camera
    // limit; the sum is checked in 64 bits, before it could wrap.
    if (!countInRange(int64_t(m_cameraCount) + m_missingCameraCount, 2 * CountLimit::Cameras))
        m_missingCameraCount = 0;
    const int orderSize = m_cameraCount + m_missingCameraCount;
    const int oldSize = m_cameraOrder.size();
    m_cameraOrder.resize(orderSize);
    // Entries below min(previous count, old order size) keep the stored order, and new slots get
    // their own index. Example: previous 4, old size 4, new size 6 set slots 4 and 5 to 4 and 5.
    for (int i = qMin(previous, oldSize); i < orderSize; ++i)
        m_cameraOrder[i] = i;

    // Camera -1 marks a slot no line has filled yet.
    CameraFrame empty;
    empty.camera = -1;
    std::lock_guard<std::mutex> lock(m_frameLock);
    // Slots are appended, not replaced, so callers empty the store before a recount. Missing
    // cameras get no slot.
    m_frames.insert(m_frames.end(), size_t(m_cameraCount), empty);
}

QString MonitorModeMaster::cameraOrderText() const
{
    // Comma-joined for bus texts: order {2,0,1} gives "2,0,1".
    QStringList parts;
    for (int index : m_cameraOrder)
        parts << QString::number(index);
    return parts.join(QLatin1Char(','));
}

QString MonitorModeMaster::mostActiveText() const
{
    QStringList parts;
    for (int index : m_mostActiveList)
        parts << QString::number(index);
    return parts.join(QLatin1Char(','));
}

// ---------------------------------------------------------------------------
// Controller state

bool MonitorModeMaster::isMeasuring()
{
    char value[IOManager::TextSize] = "";
    // A failed read counts as not measuring. Both "mea" and "cal" count as measuring here, while
    // statusIsMea accepts "mea" alone.
    if (m_io->getString(value, "status active") != 0)
        return false;
    return std::strcmp(value, "mea") == 0 || std::strcmp(value, "cal") == 0;
}

bool MonitorModeMaster::statusIsMea()
{
    char value[IOManager::TextSize] = "";
    return m_io->getString(value, "status active") == 0 && std::strcmp(value, "mea") == 0;
}

bool MonitorModeMaster::isConfigurationLocked()
{
    // Before protocol 1.9 the configuration is never reported locked, and afterwards only the
    // exact answer "no" locks it.
    if (!protocolAtLeast(9))
        return false;
    char value[IOManager::TextSize] = "";
    return m_io->getString(value, "config is_changeable") == 0 && std::strcmp(value, "no") == 0;
}

int MonitorModeMaster::readMissingCameraCount()
{
    // Before protocol 1.18, or when the read fails or gives a negative number, there are no
    // missing cameras.
    if (!protocolAtLeast(18))
        return 0;
    int count = 0;
    if (getCount(m_io, &count, CountLimit::Cameras, "tracking number_of_missing_cameras") != 0 || count < 0)
        return 0;
    return count;
}

void MonitorModeMaster::reportError(const QString &text)
{
    // The text goes on the bus as Latin-1.
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

void MonitorModeMaster::sendCommand(const char *command)
{
    char reply[IOManager::TextSize] = "";
    // The reply is read into a local buffer and dropped. The "%s" format keeps any '%' in the
    // command from being read as a format directive.
    m_io->sendCommand(reply, "%s", command);
}

// ---------------------------------------------------------------------------
// Construction and rebuild

void MonitorModeMaster::createContextMenu()
{
    m_contextMenu = new QMenu(this);
    // The header label is kept in m_cameraLabel so its text can be changed to the clicked camera.
    labelAction(m_contextMenu, QStringLiteral("Camera 1"), &m_cameraLabel);
    // checkable builds a check-box entry and plain a normal one; both connect triggered to the
    // given slot.
    const auto checkable = [this](const QString &text, void (MonitorModeMaster::*slot)()) {
        QAction *action = m_contextMenu->addAction(text);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    const auto plain = [this](const QString &text, void (MonitorModeMaster::*slot)()) {
        QAction *action = m_contextMenu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_gridAction = checkable(tr("Grid"), &MonitorModeMaster::change_grid);
    m_gridAction->setShortcut(QKeySequence(tr("G")));
    m_crossAction = checkable(tr("Cross"), &MonitorModeMaster::change_cross);
    m_crossAction->setShortcut(QKeySequence(tr("C")));
    m_contextMenu->addSeparator();
    m_fullscreenAction = checkable(tr("Fullscreen"), &MonitorModeMaster::toggle_fullscreen);
    m_fullscreenAction->setShortcut(QKeySequence(tr("F")));
    m_fullscreenAction->setShortcutContext(Qt::ApplicationShortcut);
    m_oneCameraAction = checkable(tr("One camera"), &MonitorModeMaster::toggle_one_camera);
    m_contextMenu->addSeparator();
    m_upsideDownAction = checkable(tr("Display upside down"), &MonitorModeMaster::toggleUpsideDown);
    m_blinkingAction = checkable(tr("Display blinking"), &MonitorModeMaster::toggleBlinking);
    // The blinking entry exists from protocol 1.15 on.
    m_blinkingAction->setVisible(protocolAtLeast(15));
    m_contextMenu->addSeparator();
    m_suppressionLabelAction = labelAction(m_contextMenu, QStringLiteral("Static reflex suppression"));
    m_activeAction = checkable(tr("Active"), &MonitorModeMaster::toggleStaticReflexSuppression);
    m_deleteOneAction = plain(tr("Delete all reflex suppression areas"), &MonitorModeMaster::delete_all_areas_for_one_cam);
    m_contextMenu->addSeparator();
    m_startScanAction = plain(tr("Start scan for all enabled cameras"), &MonitorModeMaster::startReflexScan);
    m_editAction = checkable(tr("Edit reflex suppression areas"), &MonitorModeMaster::toggle_edit_mode);
    m_editAction->setShortcut(QKeySequence(tr("E")));
    m_helpAction = plain(tr("Help"), &MonitorModeMaster::showHelpDialog);
    m_helpAction->setVisible(false);
    m_deleteAllAction = plain(tr("Delete all reflex suppression areas for all enabled cameras"),
                              &MonitorModeMaster::delete_all_areas_for_all_enabled_cams);
}

QAction *MonitorModeMaster::contextAction(const QString &text) const
{
    // Matches the displayed text exactly, including any '&', and returns the first hit. Without a
    // context menu, or without a match, it returns null.
    if (!m_contextMenu)
        return nullptr;
    for (QAction *action : m_contextMenu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void MonitorModeMaster::createAnimationTimeLine()
{
    // 500 ms over frames 0 to 500, updated every 40 ms, which gives about 12 updates per run. When
    // a run finishes, the animation on every tab node is cleared.
    m_timeLine.setDuration(500);
    m_timeLine.setUpdateInterval(40);
    m_timeLine.setFrameRange(0, 500);
    connect(&m_timeLine, &QTimeLine::finished, this, &MonitorModeMaster::clear_animation);
}

void MonitorModeMaster::createCameraNodes()
{
    // Each present camera gets one status record and two nodes, one for the tabs and one for the
    // most-active window, both pointing at it. A record's cameraIndex is its position in
    // m_statusRecords, so tab node i and record i belong together.
    for (int i = 0; i < m_cameraCount; ++i) {
        auto record = new CameraStatusRecord;
        record->cameraIndex = m_statusRecords.size();
        m_statusRecords.append(record);
        m_tabNodes.append(new CameraNode(this, m_io, m_versions, record, m_contextMenu, &m_timeLine, 500, 500,
                                         CameraNode::ReportedCamera, QString(), QString()));
        m_mostActiveNodes.append(new CameraNode(this, m_io, m_versions, record, m_contextMenu, &m_timeLine, 500, 500,
                                                CameraNode::ReportedCamera, QString(), QString()));
    }
    createMissingCameraNodes();
}

void MonitorModeMaster::createMissingCameraNodes()
{
    // Missing cameras are numbered from 1 as "c01" upwards. A failed read skips that camera, so
    // the tab node list may end up shorter than the sum of both counts. The second word of the
    // reply is passed before the first. Missing cameras get no most-active node.
    if (!protocolAtLeast(18))
        return;
    for (int b = 1; b <= m_missingCameraCount; ++b) {
        char reply[IOManager::TextSize] = "";
        if (m_io->getString(reply, "tracking missing_camera c%02d", b) != 0)
            continue;
        const QStringList words = QString::fromLatin1(reply).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        auto record = new CameraStatusRecord;
        record->cameraIndex = m_statusRecords.size();
        m_statusRecords.append(record);
        m_tabNodes.append(new CameraNode(this, m_io, m_versions, record, m_contextMenu, &m_timeLine, 500, 500,
                                         CameraNode::MissingCamera, words.value(1), words.value(0)));
    }
}

void MonitorModeMaster::createTabDocks()
{
    // One dock per two cameras, rounded up: 5 cameras give 3 docks. Docks are only ever added
    // beyond the existing ones. They start hidden and outside the main window until setTabCount
    // adds them. Window ids are zero-based.
    const int n = m_cameraCount + m_missingCameraCount;
    const int needed = (n + 1) / 2;
    for (int i = m_tabDocks.size() + 1; i <= needed; ++i) {
        auto dock = new MonitorModeDockWidget(tr("Monitor 2DOF tab %1").arg(MonitorTexts::twoDigits(i)), this);
        QAction *toggle = dock->toggleViewAction();
        const QString tabText = tr("tab %1").arg(MonitorTexts::twoDigits(i));
        toggle->setText(tabText);
        toggle->setData(5200 + i);
        toggle->setStatusTip(tr("Show 2DOF camera images"));
        toggle->setWhatsThis(tr("Show 2DOF camera images"));
        dock->setFeatures(QDockWidget::DockWidgetFeatures(7));
        dock->setObjectName(tr("&Display") + tabText);
        auto window = new MonitorModeWindow(m_io, dock, m_versions, i - 1, this, n, m_openGlMonitorMode, &m_timeLine);
        window->setWhatsThis(tr("This window shows visible markers for each camera."));
        dock->setWidget(window);
        dock->hide();
        m_tabDocks.append(dock);
        m_tabWindows.append(window);
    }
}

void MonitorModeMaster::createMostActiveDock()
{
    // Parented to the main window and placed in the right dock area. Its toggle is the module
    // menu's first entry.
    m_mostActiveDock = new MonitorModeDockWidget(tr("Monitor 2DOF most active"), m_mainWindow);
    m_mostActiveDock->setFeatures(QDockWidget::DockWidgetFeatures(7));
    m_mostActiveDock->setObjectName(tr("&Display") + tr("Most active"));
    QAction *toggle = m_mostActiveDock->toggleViewAction();
    toggle->setText(tr("most active"));
    toggle->setData(5200);
    toggle->setStatusTip(tr("Show 2DOF camera images"));
    toggle->setWhatsThis(tr("Show 2DOF camera images"));
    m_moduleMenu->addAction(toggle);
    m_mainWindow->addDockWidget(Qt::RightDockWidgetArea, m_mostActiveDock);
    // Only a dock the main window holds can take another one as a tab; tab
    // docks join the window with their first tab layout.
    if (!m_tabDocks.isEmpty() && m_mainWindow->dockWidgetArea(m_tabDocks.first()) != Qt::NoDockWidgetArea)
        m_mainWindow->tabifyDockWidget(m_tabDocks.first(), m_mostActiveDock);
}

void MonitorModeMaster::createMostActiveWindow()
{
    // The most-active window is sized for present cameras only, since missing cameras have no
    // most-active node.
    m_mostActiveWindow = new MonitorModeWindow(m_io, m_mostActiveDock, m_versions, MostActiveWindowId, this,
                                               m_cameraCount, m_openGlMonitorMode, &m_timeLine);
    m_mostActiveWindow->setWhatsThis(tr("This window shows visible markers for most active cameras."));
    connectWindow(m_mostActiveWindow);
    m_mostActiveDock->setWidget(m_mostActiveWindow);
}

void MonitorModeMaster::connectWindow(MonitorModeWindow *window)
{
    // Unique connections let setTabCount connect a dock's window again without doubling the
    // signals. A slider change goes from any window to the master, which then broadcasts it to
    // every window.
    const auto unique = Qt::UniqueConnection;
    connect(window, &MonitorModeWindow::slider_value_changed, this, &MonitorModeMaster::on_receive_slider_release,
            unique);
    connect(this, &MonitorModeMaster::set_slider_value, window, &MonitorModeWindow::receive_set_slider_value, unique);
    connect(window, &MonitorModeWindow::tab_control_visibility_changed, this,
            &MonitorModeMaster::On_tab_control_visibility_changed, unique);
    connect(this, &MonitorModeMaster::set_tab_control_visibility, window,
            &MonitorModeWindow::receive_set_tab_control_visibility, unique);
}

// Cameras per tab from the controller, the tabs and the most-active window.
void MonitorModeMaster::layoutFromController()
{
    const int n = m_cameraCount + m_missingCameraCount;
    // An old protocol, or no stored value, gives all cameras on one tab. Example: 7 cameras with 3
    // per tab give 3 tabs; with 0 cameras, 2 per tab gives 0 tabs.
    int perTab = camerasPerTabFromController(n);
    // A stored value below 1 counts as none stored.
    if (perTab < 1)
        perTab = 2;
    m_camerasPerTab = perTab;
    setTabCount((n + perTab - 1) / perTab);
    fillMostActiveWindow(m_camerasPerTab);
}

void MonitorModeMaster::setTabCount(int count)
{
    m_previousTabCount = m_tabCount;
    m_tabCount = count;
    // All nodes leave the tab windows first, then get placed again by the camera order below.
    for (MonitorModeWindow *window : qAsConst(m_tabWindows))
        window->removeAllNodes();

    // Docks past the new count leave the main window and the menu. They are reparented to the
    // master, so they stay alive for a later, larger count.
    for (int i = count; i < m_previousTabCount && i < m_tabDocks.size(); ++i) {
        MonitorModeDockWidget *dock = m_tabDocks.at(i);
        m_moduleMenu->removeAction(dock->toggleViewAction());
        m_mainWindow->removeDockWidget(dock);
        dock->setParent(this);
    }
    // Newly needed docks join the right area and the menu. They are tabbed onto the first dock
    // only when tabs already existed before this call.
    for (int i = m_previousTabCount; i < count && i < m_tabDocks.size(); ++i) {
        MonitorModeDockWidget *dock = m_tabDocks.at(i);
        connectWindow(m_tabWindows.at(i));
        m_mainWindow->addDockWidget(Qt::RightDockWidgetArea, dock);
        m_moduleMenu->addAction(dock->toggleViewAction());
        if (m_previousTabCount > 0)
            m_mainWindow->tabifyDockWidget(m_tabDocks.first(), dock);
        dock->show();
    }
    // On the first layout, a hidden most-active dock is stacked behind the first tab.
    if (m_previousTabCount == 0 && count > 0 && !m_tabDocks.isEmpty() && m_mostActiveDock->isHidden())
        m_mainWindow->tabifyDockWidget(m_tabDocks.first(), m_mostActiveDock);

    validateCameraOrder();
    const int n = m_cameraCount + m_missingCameraCount;
    for (int j = 0; j < count && j < m_tabWindows.size(); ++j) {
        MonitorModeWindow *window = m_tabWindows.at(j);
        window->setMaxCamerasPerTab(n);
        window->setCamerasPerTab(&m_cameraOrder, m_camerasPerTab);
        // Tab j shows order positions j*per up to (j+1)*per-1. Example: with 2 per tab, tab 1
        // shows order[2] and order[3]. An index with no tab node is skipped.
        for (int k = j * m_camerasPerTab; k < (j + 1) * m_camerasPerTab && k < m_cameraOrder.size(); ++k) {
            const int node = m_cameraOrder.at(k);
            if (node >= 0 && node < m_tabNodes.size())
                window->addCameraNode(m_tabNodes.at(node));
        }
        window->view()->layoutNodes();
    }
    m_mostActiveWindow->setMaxCamerasPerTab(m_cameraCount);
    // Reapplies the remembered tab control visibility to all windows, including newly shown ones.
    emit set_tab_control_visibility(m_tabControlVisible);
    m_io->sendMessage(BusTarget::MainWindow, BusSender::FlatviewModule, BusType::Ordinary, "FlatviewWindowChanged");
}

void MonitorModeMaster::validateCameraOrder()
{
    const int n = m_cameraCount + m_missingCameraCount;
    // Only an entry at or above the camera total triggers the reset, which restores the order
    // 0..n-1.
    const bool outside = std::any_of(m_cameraOrder.cbegin(), m_cameraOrder.cend(), [n](int i) { return i >= n; });
    if (!outside)
        return;
    m_cameraOrder.resize(n);
    for (int i = 0; i < n; ++i)
        m_cameraOrder[i] = i;
}

void MonitorModeMaster::fillMostActiveWindow(int k)
{
    if (!m_full)
        return;
    // k is clamped to 0 up to the number of most-active nodes.
    k = std::max(0, std::min(k, int(m_mostActiveNodes.size())));
    m_mostActiveWindow->removeAllNodes();
    QList<CameraNode *> ranked = m_mostActiveNodes;
    QHash<CameraNode *, int> scores;
    // Scores are taken once per node before sorting, so the comparator stays consistent while the
    // nodes' activity changes. The higher score comes first, and on equal scores the higher camera
    // index comes first. Example: scores 0:5, 1:5, 2:9 rank as 2, 1, 0, and k=2 lists {2,1}.
    for (CameraNode *node : qAsConst(ranked))
        scores.insert(node, node->activityScore());
    std::stable_sort(ranked.begin(), ranked.end(), [&scores](CameraNode *a, CameraNode *b) {
        if (scores.value(a) != scores.value(b))
            return scores.value(a) > scores.value(b);
        return a->cameraIndex() > b->cameraIndex();
    });
    m_mostActiveList.clear();
    for (int i = 0; i < k; ++i)
        m_mostActiveList.append(ranked.at(i)->cameraIndex());
    m_mostActiveWindow->setCamerasPerTab(&m_mostActiveList, k);
    m_mostActiveWindow->setMaxCamerasPerTab(m_cameraCount);
    for (int i = 0; i < k; ++i) {
        // Each chosen node is moved into the most-active view before it is added.
        ranked.at(i)->setView(m_mostActiveWindow->view());
        m_mostActiveWindow->addCameraNode(ranked.at(i));
    }
    m_mostActiveWindow->view()->layoutNodes();
}

void MonitorModeMaster::clearMonitor()
{
    clearFrameStore();
    // Windows release their nodes before the nodes are deleted. m_contextNode is cleared because
    // it may point to a deleted node.
    for (MonitorModeWindow *window : qAsConst(m_tabWindows))
        window->removeAllNodes();
    m_mostActiveWindow->removeAllNodes();
    qDeleteAll(m_tabNodes);
    m_tabNodes.clear();
    qDeleteAll(m_mostActiveNodes);
    m_mostActiveNodes.clear();
    qDeleteAll(m_statusRecords);
    m_statusRecords.clear();
    m_contextNode = nullptr;
}

void MonitorModeMaster::updateMonitor()
{
    // Without a main window only the frame store is resized.
    if (!m_full) {
        clearFrameStore();
        readCameraCount();
        return;
    }
    // Repeats the constructor's steps for counts, nodes, docks and layout, but keeps the menus,
    // the preferences and the most-active dock. The skip area helper is refreshed and then handed
    // to the new nodes.
    clearMonitor();
    m_missingCameraCount = readMissingCameraCount();
    readCameraCount();
    createCameraNodes();
    createTabDocks();
    layoutFromController();
    m_skipAreas->onUpdateAll();
    setSkipAreaHelperToCameraNodes();
}

void MonitorModeMaster::setSkipAreaHelperToCameraNodes()
{
    for (CameraNode *node : qAsConst(m_tabNodes))
        node->setSkipAreaHelper(m_skipAreas);
    for (CameraNode *node : qAsConst(m_mostActiveNodes))
        node->setSkipAreaHelper(m_skipAreas);
}

void MonitorModeMaster::initMessageReceiver()
{
    // Configuration changes refresh the skip areas. The reset and update signals go to
    // onResetCamData and updateMonitor. The destructor unregisters the receiver.
    m_receiver = new MonitorModeMessageReceiver(this);
    m_io->registerReceiver(BusTarget::GlobalEvent, m_receiver);
    connect(m_receiver, &MonitorModeMessageReceiver::configurationChanged, this,
            &MonitorModeMaster::onConfigurationChanged);
    connect(m_receiver, &MonitorModeMessageReceiver::doResetCamData, this, &MonitorModeMaster::onResetCamData);
    connect(m_receiver, &MonitorModeMessageReceiver::doUpdateMonitor, this, &MonitorModeMaster::updateMonitor);
}

void MonitorModeMaster::onConfigurationChanged()
{
    if (m_skipAreas)
        m_skipAreas->onUpdateAll();
}

// ---------------------------------------------------------------------------
// Measurement

void MonitorModeMaster::measurementStarted()
{
    if (!m_full)
        return;
    int count = 0;
    // A failed read counts as 0. That differs from any nonzero current count and so leads to a
    // rebuild.
    if (getCount(m_io, &count, CountLimit::Cameras, "camera number_of_cameras") != 0)
        count = 0;
    if (count != m_cameraCount || readMissingCameraCount() != m_missingCameraCount)
        updateMonitor();
    // A lock disables the locked actions. The node reads below then refresh every node's skip and
    // orientation state before the timers start.
    m_configurationLocked = isConfigurationLocked();
    if (m_configurationLocked)
        applyConfigurationLock();
    for (const QList<CameraNode *> *nodes : {&m_tabNodes, &m_mostActiveNodes}) {
        for (CameraNode *node : *nodes) {
            node->readStaticSkipCapability();
            node->readStaticReflexSkip();
            node->readDynamicReflexSkip();
            node->readUpsideDown();
        }
    }
    sendTabChanged();
    m_statusTimer.start();
    m_mostActiveTimer.start();
}

void MonitorModeMaster::applyConfigurationLock()
{
    // These four actions change the controller's configuration.
    for (QAction *action : {m_upsideDownAction, m_activeAction, m_startScanAction, m_editAction})
        action->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Polls and bus texts

void MonitorModeMaster::updateAllCameraStatus()
{
    QByteArray text;
    // Records and tab nodes are appended together, so index i names the same camera in both lists.
    // Missing cameras are skipped.
    for (int i = 0; i < m_statusRecords.size(); ++i) {
        if (i < m_tabNodes.size() && m_tabNodes.at(i)->sourceKind() == CameraNode::MissingCamera)
            continue;
        // A busy bus ends this poll without sending anything, unlike a full buffer, which still
        // sends what fits.
        if (m_io->isBusy())
            return;
        CameraStatusRecord *record = m_statusRecords.at(i);
        refreshCameraStatus(record);
        // Each entry is "rays/used;", for example "12/10;", so the text reads like "12/10;8/8;".
        const QByteArray entry = QByteArray::number(record->rays) + '/' + QByteArray::number(record->usedRays) + ';';
        // One fixed 1024-byte buffer: an entry that does not fit ends the text.
        if (text.size() + entry.size() > 1023)
            break;
        text += entry;
    }
    m_io->sendMessage(BusTarget::CamStatusBar, BusSender::FlatviewModule, BusType::Ordinary, text.constData());
}

void MonitorModeMaster::refreshCameraStatus(CameraStatusRecord *record)
{
    if (record->cameraIndex < 0)
        return;
    // Below protocol 1.11 there are three separate reads. A failed read keeps the previous value,
    // and the aggregated fields are reset to -1 (unknown).
    const int c = record->cameraIndex + 1;
    if (!m_protocolAtLeast1_11) {
        int value = 0;
        if (m_io->getInt(&value, "status number_of_rays c%02d", c) == 0)
            record->rays = value;
        if (m_io->getInt(&value, "status number_of_used_rays c%02d", c) == 0)
            record->usedRays = value;
        double intensity = 0;
        if (m_io->getDouble(&intensity, "status rays_max_intensity c%02d", c) == 0)
            record->maxIntensity = intensity;
        record->aggregatedState = -1;
        record->aggregatedValue = -1.0;
        return;
    }
    // hasRoom resets to true each poll. It turns false only from protocol 1.18 on, when the read
    // succeeds and answers false.
    record->hasRoom = true;
    bool hasRoom = true;
    if (protocolAtLeast(18) && m_io->getBool(&hasRoom, "tracking has_room c%02d", c) == 0 && !hasRoom)
        record->hasRoom = false;
    char reply[IOManager::TextSize] = "";
    // A failed aggregated read passes an empty text to the parser.
    if (m_io->getString(reply, "status camera_aggregated_status c%02d", c) != 0)
        reply[0] = '\0';
    MonitorTexts::parseAggregatedStatus(reply, record);
}

void MonitorModeMaster::update_active_window()
{
    // The ranking runs only while the most-active dock is visible, and the bus hears of it only
    // then.
    if (!m_mostActiveDock->isVisible())
        return;
    fillMostActiveWindow(m_camerasPerTab);
    sendMostActive();
}

void MonitorModeMaster::sendTabChanged()
{
    if (!m_full)
        return;
    // For example "FlatviewTabChanged 2 0,1,2,3": cameras per tab, then the camera order.
    const QByteArray text = "FlatviewTabChanged " + QByteArray::number(m_camerasPerTab) + ' ' + cameraOrderText().toLatin1();
    m_io->sendMessage(BusTarget::MainWindow, BusSender::FlatviewModule, BusType::Ordinary, text.constData());
}

void MonitorModeMaster::sendMostActive()
{
    const QByteArray text = "FlatviewMostActive " + mostActiveText().toLatin1();
    m_io->sendMessage(BusTarget::MainWindow, BusSender::FlatviewModule, BusType::Ordinary, text.constData());
}

void MonitorModeMaster::on_receive_slider_release(int window_id, int value)
{
    // The value is broadcast first, so every window's slider follows even when the value is
    // unchanged or refused. An unchanged value or one below 1 changes nothing else.
    emit set_slider_value(window_id, value);
    if (value == m_camerasPerTab || value < 1)
        return;
    // A new value rebuilds the tabs and the most-active window, is stored on the controller and is
    // announced. Example: 7 cameras at 3 per tab give 3 tabs.
    m_camerasPerTab = value;
    createTabDocks();
    const int n = m_cameraCount + m_missingCameraCount;
    setTabCount((n + value - 1) / value);
    fillMostActiveWindow(m_camerasPerTab);
    storeCamerasPerTab(value);
    sendTabChanged();
}

void MonitorModeMaster::On_tab_control_visibility_changed(bool visible)
{
    // Remembered so setTabCount can apply it to windows shown later.
    m_tabControlVisible = visible;
    emit set_tab_control_visibility(visible);
}

// ---------------------------------------------------------------------------
// Context menu and view slots

MonitorModeWindow *MonitorModeMaster::windowForId(int windowId) const
{
    // Tab ids are accepted only below the current tab count, so a dock kept past it gives null.
    if (windowId == MostActiveWindowId)
        return m_mostActiveWindow;
    if (windowId >= 0 && windowId < m_tabCount && windowId < m_tabWindows.size())
        return m_tabWindows.at(windowId);
    return nullptr;
}

void MonitorModeMaster::prepareContextMenu(CameraNode *node, int windowId)
{
    // Without a main window only the clicked node is remembered.
    if (!m_full) {
        m_contextNode = node;
        return;
    }
    MonitorModeWindow *window = windowForId(windowId);
    if (!window)
        return;
    // The window id rides in the action data for the fullscreen and one-camera slots.
    m_fullscreenAction->setData(windowId);
    m_oneCameraAction->setData(windowId);
    m_contextNode = node;
    if (!node)
        return;
    // The lock is read now, not at the last measurement start.
    m_configurationLocked = isConfigurationLocked();
    if (m_configurationLocked)
        applyConfigurationLock();
    m_deleteOneAction->setEnabled(!m_configurationLocked);
    m_deleteAllAction->setEnabled(!m_configurationLocked);

    const bool capable = node->staticSkipCapable();
    // Active is checked when skipping is on, or when the camera is capable and edit mode is on. It
    // is disabled when the camera is not capable or edit mode is on. Otherwise it is enabled only
    // while unlocked, and a lock leaves it as applyConfigurationLock set it.
    m_activeAction->setChecked(node->readStaticReflexSkip() || (capable && m_editMode));
    if (!capable || m_editMode)
        m_activeAction->setEnabled(false);
    else if (!m_configurationLocked)
        m_activeAction->setEnabled(true);
    m_upsideDownAction->setChecked(node->readUpsideDown());
    const int index = node->cameraIndex();
    // Blinking is checked only when the camera index has an entry in m_displayMarks that is set.
    m_blinkingAction->setChecked(index >= 0 && index < m_displayMarks.size() && m_displayMarks.at(index));
    m_fullscreenAction->setChecked(window->isDockFullScreen());
    m_gridAction->setChecked(node->gridOn());
    m_crossAction->setChecked(node->crossOn());
    m_oneCameraAction->setChecked(window->isShowingOneCamera());
}

void MonitorModeMaster::updateStartScanAction()
{
    if (!m_full)
        return;
    int on = 0;
    // Only present cameras 1..count are asked, and only an exact "yes" counts.
    for (int c = 1; c <= m_cameraCount; ++c) {
        char value[IOManager::TextSize] = "";
        if (m_io->getString(value, "camera static_reflex_skip c%02d", c) == 0 && std::strcmp(value, "yes") == 0)
            ++on;
    }
    // With no camera answering "yes", or in edit mode, scanning is disabled. When the
    // configuration is locked, the action keeps its state.
    if (on == 0 || m_editMode)
        m_startScanAction->setEnabled(false);
    else if (!m_configurationLocked)
        m_startScanAction->setEnabled(true);
}

bool MonitorModeMaster::updateAreaActions()
{
    if (!m_full)
        return false;
    // The area actions depend on tab nodes only, which include missing cameras.
    const bool capable = std::any_of(m_tabNodes.cbegin(), m_tabNodes.cend(),
                                     [](CameraNode *node) { return node->staticSkipCapable(); });
    m_suppressionLabelAction->setEnabled(capable);
    // The label widget is enabled separately, because disabling the QWidgetAction does not grey
    // the QLabel it shows.
    m_suppressionLabelAction->defaultWidget()->setEnabled(capable);
    if (!capable)
        m_editAction->setEnabled(false);
    else if (!m_configurationLocked)
        m_editAction->setEnabled(true);
    // The return value tells enterEditModeIfPossible whether any camera can take areas.
    return capable;
}

void MonitorModeMaster::updateUpsideDownAction()
{
    if (!m_full)
        return;
    // Upside down stays off in edit mode. It is re-enabled only while unlocked.
    if (m_editMode)
        m_upsideDownAction->setEnabled(false);
    else if (!m_configurationLocked)
        m_upsideDownAction->setEnabled(true);
}

void MonitorModeMaster::enterEditModeIfPossible()
{
    // Calls toggle_edit_mode only when at least one camera can take areas and the configuration is
    // unlocked.
    if (updateAreaActions() && !m_configurationLocked)
        toggle_edit_mode();
}

void MonitorModeMaster::change_grid()
{
    // Grid and cross exclude each other. Turning the grid on while the cross is on flips the cross
    // on every node too. Nodes are flipped, not set, so a node that differs from m_grid keeps
    // differing. Example: grid off and cross on become grid on and cross off.
    const bool crossWasOn = !m_grid && m_cross;
    for (CameraNode *node : qAsConst(m_tabNodes)) {
        node->setGrid(!node->gridOn());
        if (crossWasOn)
            node->setCross(!node->crossOn());
    }
    m_grid = !m_grid;
    if (crossWasOn)
        m_cross = false;
}

void MonitorModeMaster::change_cross()
{
    // Mirrors change_grid: turning the cross on while the grid is on flips every node's grid as
    // well.
    const bool gridWasOn = !m_cross && m_grid;
    for (CameraNode *node : qAsConst(m_tabNodes)) {
        node->setCross(!node->crossOn());
        if (gridWasOn)
            node->setGrid(!node->gridOn());
    }
    m_cross = !m_cross;
    if (gridWasOn)
        m_grid = false;
}

void MonitorModeMaster::toggle_fullscreen()
{
    if (!m_full)
        return;
    // Running animations are finished before the window changes size.
    for (CameraNode *node : qAsConst(m_tabNodes))
        node->finishAnimation();
    if (MonitorModeWindow *window = windowForId(m_fullscreenAction->data().toInt()))
        window->toggleFullScreen();
}

void MonitorModeMaster::toggle_one_camera()
{
    if (!m_contextNode)
        return;
    const int id = m_oneCameraAction->data().toInt();
    // Only ids of current tab windows are handled. The id comes from prepareContextMenu.
    if (id >= 0 && id < m_tabCount && id < m_tabWindows.size())
        m_tabWindows.at(id)->showOnlyCamera(m_contextNode);
}

void MonitorModeMaster::clear_animation()
{
    // Only tab nodes share the timeline's cleanup here.
    for (CameraNode *node : qAsConst(m_tabNodes))
        node->clearAnimation();
}

void MonitorModeMaster::showHelpDialog()
{
    // Modal on the stack, so the dialog is gone when exec() returns.
    HelpDialog help(this);
    help.exec();
}

// ---------------------------------------------------------------------------
// Preferences and cameras per tab

QString MonitorModeMaster::preferenceFile() const
{
    // The file lives in a per-module-version folder, so each module version keeps its own
    // preferences.
    return m_preferenceFolder + QStringLiteral("/flatview-preferences.xml");
}

void MonitorModeMaster::readPreferences()
{
    // The flag resets on each read, and a missing file silently keeps the built-in values.
    // keepRefused's text is appended to the error and may set the flag.
    m_preferenceFileStays = false;
    const QString fileName = preferenceFile();
    if (!QFile::exists(fileName))
        return;
    // The next write (a moved camera, the shutdown) would put the built-in
    // values over a refused file.
    const auto refuse = [&](const QString &text) {
        reportError(text + PreferenceFile::keepRefused(fileName, &m_preferenceFileStays));
    };
    bool opened = false;
    const QByteArray content = PreferenceFile::readContent(fileName, &opened);
    if (!opened) {
        refuse(QStringLiteral("Error: Loading flatviewOF preferences. File %1 cannot be opened for reading. "
                              "Using built-in values")
                   .arg(fileName));
        return;
    }
    // Reads against the present camera count, so readCameraCount must run first. It may rewrite
    // m_cameraOrder and m_openGlMonitorMode.
    const QString error = MonitorTexts::readPreferenceDocument(content, fileName, m_cameraCount, &m_cameraOrder,
                                                               &m_openGlMonitorMode);
    if (!error.isEmpty())
        refuse(error);
}

void MonitorModeMaster::writePreferences()
{
    // A refused file that could not be kept aside is the operator's only copy.
    if (m_preferenceFileStays)
        return;
    const QByteArray content = MonitorTexts::preferenceDocument(m_cameraOrder, m_openGlMonitorMode);
    // mkpath creates any missing parent folders.
    if (!QDir(m_preferenceFolder).exists() && !QDir().mkpath(m_preferenceFolder)) {
        reportError(QStringLiteral("Error: Writing flatviewOF preferences. Directory %1 doesn't exist and cannot be created")
                        .arg(m_preferenceFolder));
        return;
    }
    // Through a temporary file: a failed write keeps the old preferences.
    QString reason;
    if (SafeFileWriter::write(preferenceFile(), content, &reason) != SafeFileWriter::Written)
        reportError(QStringLiteral("Error: Writing flatviewOF preferences. File %1 cannot be opened for writing")
                        .arg(preferenceFile()));
}

int MonitorModeMaster::camerasPerTabFromController(int n)
{
    // An old protocol, a missing key, a non-"yes" answer or a failed read all give n, meaning
    // every camera on one tab.
    if (!m_protocolAtLeast1_11)
        return n;
    char value[IOManager::TextSize] = "";
    if (m_io->getString(value, "remotestore key_exists \"num_cam_per_tab\"") != 0 || std::strcmp(value, "yes") != 0)
        return n;
    if (m_io->getString(value, "remotestore value \"num_cam_per_tab\"") != 0)
        return n;
    return MonitorTexts::camerasPerTabFromReply(value, n);
}

void MonitorModeMaster::storeCamerasPerTab(int value)
{
    if (!m_protocolAtLeast1_11)
        return;
    // The lock is read fresh. A locked configuration skips storing without an error, so the value
    // lasts only for this session.
    m_configurationLocked = isConfigurationLocked();
    if (m_configurationLocked)
        return;
    if (m_io->setParameter("remotestore value \"num_cam_per_tab\" \"%d\"", value) != 0)
        reportError(QStringLiteral("Error: Unable to store number of cameras per tab"));
}

#include "moc_monitormodemaster.cpp"
