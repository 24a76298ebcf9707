/*
 * Builds the window's controls once the connection exists: a start/stop tool bar, four status tool
 * bars, five menus registered with the PluginHost, the program's own actions placed by number, the
 * event display dock and the about entries. finishMenus completes the menus after the plugins load
 * and takes the measuring state from the controller. setOnlyDisplay enables or disables every menu
 * except Display, together with the start action. createPopupMenu lists the docks and tool bars in
 * that numbered order.
 */
#include "mainwindow.h"

#include "aboutdlg2g.h"
#include "backendversions.h"
#include "eventdisplay.h"
#include "iomanagerudptcp.h"
#include "menuorders.h"
#include "pluginhost.h"
#include "statusbars.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QToolBar>
#include <QWhatsThis>

#include <algorithm>

// Building the window: tool bars, menus with their own actions, the event
// display dock, the display lock and the context menu.

void ToolButton::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    QToolButton::mousePressEvent(event);
}

QMenu *MainWindow::createMenu(const QString &title, int order)
{
    QMenu *menu = new QMenu(title, this);
    m_host->registerMenu(menu, title, order);
    // The Display menu uses MenuSeparators::DisplayStep and every other menu Step. The comparison
    // is with the translated title, so it follows the current translation.
    PluginHost::addPositionSeparators(menu,
                                      title == tr("&Display") ? MenuSeparators::DisplayStep : MenuSeparators::Step);
    return menu;
}

QAction *MainWindow::addOwnAction(QMenu *menu, const QString &text, int position, const QKeySequence &shortcut,
                                  const QString &tip, bool toolTip, bool enabledWhileMeasuring)
{
    QAction *action = new QAction(text, menu);
    action->setShortcut(shortcut);
    // toolTip chooses whether the tip becomes the tool tip or the status tip; What's This gets it
    // in both cases.
    if (toolTip)
        action->setToolTip(tip);
    else
        action->setStatusTip(tip);
    action->setWhatsThis(tip);
    // The position is stored in the action's data, and findInsertPosition uses it to place the
    // action among the menu's others. For example, Start at 650, Standby at 820 and Quit at 1060.
    action->setData(position);
    menu->insertAction(PluginHost::findInsertPosition(menu, position), action);
    // Only Search hardware passes false here, so it is the only own action handed to the host
    // through addMeaInactiveAction.
    if (!enabledWhileMeasuring)
        m_host->addMeaInactiveAction(action);
    return action;
}

void MainWindow::buildGui()
{
    // Created first because createMenu and addOwnAction both use m_host.
    m_host = new PluginHost(this);

    QToolBar *mainToolBar = new QToolBar(tr("Start / Stop"), this);
    mainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    mainToolBar->setMinimumSize(80, 27);
    addToolBar(mainToolBar);
    // The button takes m_startAction below through setDefaultAction, so it follows the action's
    // text and enabled state.
    ToolButton *startButton = new ToolButton(this);
    startButton->setMinimumHeight(22);
    mainToolBar->addWidget(startButton);

    // The object names are what the window layout file knows them by.
    const auto addStatusToolBar = [this](QToolBar *bar, const char *name) {
        bar->setObjectName(QLatin1String(name));
        bar->setMinimumHeight(25);
        addToolBar(bar);
    };
    // Each status bar gets m_io, and the frequency and radio bars also get m_versions. The
    // destructor deletes these bars before either of them.
    addStatusToolBar(m_camStatusBar = new CamStatusBar(m_io, this), "QuickStatusToolBar");
    addStatusToolBar(m_freqStatusBar = new FreqStatusBar(m_io, this, m_versions), "FrequencyStatusToolBar");
    addStatusToolBar(m_trackingStatusBar = new TrackingStatusBar(m_io, this), "TrackingStatusToolBar");
    addStatusToolBar(m_radioStatusBar = new RadioStatusBar(m_io, this, m_versions), "RadioStatusToolBar");

    QMenu *milvor2 = createMenu(tr("&Milvor2"), MenuOrder::Milvor2);
    createMenu(tr("&Settings"), MenuOrder::Settings);
    createMenu(tr("&Calibration"), MenuOrder::Calibration);
    QMenu *display = createMenu(tr("&Display"), MenuOrder::Display);
    QMenu *about = createMenu(tr("&About"), MenuOrder::About);

    // One model string removes both Search hardware and Controller reboot.
    const bool zentiq = m_versions->model == QLatin1String("ZENTIQ");
    m_startAction = addOwnAction(milvor2, tr("&Start"), 650, QKeySequence(tr("M")), tr("Start or stop measurement"), false);
    connect(m_startAction, &QAction::triggered, this, &MainWindow::toggleMeasurement);
    startButton->setDefaultAction(m_startAction);
    // Search hardware needs a protocol version of at least VersionTriple(1, 11, -1), by that
    // type's comparison.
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
    // Quit closes the window, which goes through closeEvent.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    m_eventDock = new QDockWidget(tr("Event Display"), this);
    m_eventDock->setObjectName(QStringLiteral("DisplayEvent"));
    m_eventDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                             | QDockWidget::DockWidgetFloatable);
    // The event display made in initController becomes the dock's widget, and the dock starts
    // hidden.
    m_eventDock->setWidget(m_eventDisplay);
    addDockWidget(Qt::RightDockWidgetArea, m_eventDock);
    m_eventDock->hide();
    // The dock's own toggle action serves as the Events entry. Its data of 8100 places it in the
    // Display menu and also orders it in createPopupMenu.
    QAction *events = m_eventDock->toggleViewAction();
    events->setText(tr("&Events"));
    events->setStatusTip(tr("Show Controller messages"));
    events->setWhatsThis(tr("Show Controller messages"));
    events->setData(8100);
    display->insertAction(PluginHost::findInsertPosition(display, 8100), events);
    QAction *defaults = addOwnAction(display, tr("&Set to default"), 9100, QKeySequence(), tr("Set to default display"), false);
    connect(defaults, &QAction::triggered, this, &MainWindow::apply_default_layout);

    // setModules is called by the constructor only after the plugins have loaded.
    m_about = new AboutDlg2g(m_io, this, m_versions);
    QAction *aboutMilvor2 = addOwnAction(about, tr("&Milvor2"), 710, QKeySequence(QStringLiteral("F1")),
                                         tr("Show the detailed information of Milvor2"), true);
    connect(aboutMilvor2, &QAction::triggered, m_about, &AboutDlg2g::update_and_exec);
    QAction *aboutQt = addOwnAction(about, tr("About &Qt"), 730, QKeySequence(),
                                    tr("Show the detailed information of the Qt licence (LGPL)"), true);
    connect(aboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
    // Qt's What's This action, placed at 910 in the About menu.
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
    // Measuring is true only when the read succeeds and returns "mea"; a failed read leaves
    // measurement off.
    const QString state = readStatusActive(&ok);
    m_measuring = ok && state == QLatin1String("mea");
    m_host->setMeasuring(m_measuring);
    updateWindowTitle();
}

void MainWindow::setOnlyDisplay(bool b)
{
    // Display is left out, so it stays usable in both modes; the comparison is with the translated
    // title.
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
    // Stable sorting by the number in each toggle action's data keeps findChildren's order for
    // equal numbers.
    std::stable_sort(docks.begin(), docks.end(), [](QDockWidget *a, QDockWidget *b) {
        return a->toggleViewAction()->data().toInt() < b->toggleViewAction()->data().toInt();
    });
    bool separated = false;
    for (QDockWidget *dock : docks) {
        // One separator goes before the first dock numbered above 1000. For example, Events at
        // 8100 sits below it, while docks at 1000 or less stay above.
        if (!separated && dock->toggleViewAction()->data().toInt() > 1000) {
            menu->addSeparator();
            separated = true;
        }
        // findChildren also returns nested docks, and only direct children of the window are
        // listed.
        if (dock->parent() == this)
            menu->addAction(dock->toggleViewAction());
    }
    menu->addSeparator();
    // Tool bars follow after a separator in findChildren order, again only the direct children.
    for (QToolBar *bar : findChildren<QToolBar *>()) {
        if (bar->parent() == this)
            menu->addAction(bar->toggleViewAction());
    }
    return menu;
}
