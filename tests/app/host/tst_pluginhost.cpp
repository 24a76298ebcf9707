/*
 * Tests PluginHost against the test plugins. The host must load the plugins from a folder in
 * case-insensitive name order, pass over non-plugins and skip service modules unless asked for
 * them. It places menu entries among position separators, adds tool bars and docks, and builds the
 * menu bar by menu order. It also tracks actions to disable while measuring and shuts down and
 * releases modules in phases. HostFixture builds a main window with its own menus, copies the
 * chosen plugins into a temporary folder and clears the call log. Each test then loads and
 * compares the calls that the plugins recorded in the application property.
 */
#include "testmain.h"

#include "backendversions.h"
#include "iomanager.h"
#include "moduleinterface.h"
#include "pluginhost.h"
#include "requester.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>

#include <memory>

namespace {

// The bus and the measurement listeners are the real ones; data lines go
// straight to the subscribers.
class FakeIOManager : public IOManager
{
public:
    FakeIOManager() : IOManager(nullptr) {}
    // A second subscription of the same kind and requester is refused with -1 and leaves the list
    // unchanged.
    int subscribeData(const char *lineKind, Requester *requester) override
    {
        if (subscriptions.contains({lineKind, requester}))
            return -1;
        subscriptions.append({lineKind, requester});
        return 0;
    }
    int unsubscribeData(const char *lineKind, Requester *requester) override
    {
        // Succeeds only when exactly one matching pair was removed. An unknown pair gives -1.
        return subscriptions.removeAll({lineKind, requester}) == 1 ? 0 : -1;
    }
    // Delivers to every subscriber of that line kind, in subscription order, by comparing the
    // QByteArray with the C string.
    void sendData(const char *lineKind, const char *line)
    {
        for (const auto &subscription : qAsConst(subscriptions)) {
            if (subscription.first == lineKind)
                subscription.second->receiveData(lineKind, line);
        }
    }
    // Always fails with an empty reply, so the caller's buffer must hold at least one byte.
    int transact(char *reply, const char *) override
    {
        reply[0] = '\0';
        return -1;
    }

    // Pairs of line kind and requester, in the order of subscribing.
    QList<QPair<QByteArray, Requester *>> subscriptions;
};

// Mixed case at the start of the names checks the sort: ignoring case gives a, B, c, D, e, while a
// case-sensitive sort would put B and D first.
const QString Menus = "a_menus.so";
const QString Docks = "B_docks.so";
const QString Empty = "c_empty.so";
const QString Service = "D_service.so";
const QString Other = "e_other.so";
const QStringList AllPlugins = {Menus, Docks, Empty, Service, Other};

QStringList calls()
{
    return qApp->property("milvor2test.calls").toStringList();
}

// Same hex format as the plugins' pointerText, so expected strings match recorded ones.
QString pointerText(const void *pointer)
{
    return QString::number(reinterpret_cast<quintptr>(pointer), 16);
}

// "|<data>" for a separator, "<text>@<data>" for an action.
QStringList describe(QMenu *menu)
{
    QStringList items;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        const QString data = action->data().toString();
        items << (action->isSeparator() ? "|" + data : action->text() + "@" + data);
    }
    return items;
}

// Expected separator list: separators(100, 3) gives "|300" through "|900", and separators(1000)
// gives "|1000" through "|9000". This matches the nine separators that addPositionSeparators
// makes.
QStringList separators(int step, int from = 1, int to = 9)
{
    QStringList items;
    for (int i = from; i <= to; ++i)
        items << "|" + QString::number(i * step);
    return items;
}

// Exact text match, mnemonic ampersand included. Returns null when no action matches.
QAction *findAction(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QStringList menuModuleNames(const QList<ModuleInterface *> &modules)
{
    QStringList names;
    for (ModuleInterface *module : modules)
        names << module->moduleName();
    return names;
}

// A main window as the program builds it before loading plugins: its own
// menus with their separators and actions, then a plugins folder holding
// copies of the chosen test plugins (fresh library instances per fixture).
struct HostFixture
{
    // Removed with the fixture, so every fixture loads from a fresh folder.
    QTemporaryDir dir;
    QString folder;
    FakeIOManager io;
    BackendVersions versions;
    // Deleted in the destructor after the modules are released.
    QMainWindow *window = new QMainWindow;
    PluginHost *host = new PluginHost(window);
    QAction *start = nullptr;
    QAction *search = nullptr;
    QAction *events = nullptr;

    explicit HostFixture(const QStringList &plugins = AllPlugins, bool withJunk = true)
    {
        // Clears the call log so each test sees only its own plugins' calls.
        qApp->setProperty("milvor2test.calls", QStringList());
        folder = dir.path() + "/plugins";
        QDir().mkpath(folder);
        for (const QString &plugin : plugins)
            QFile::copy(QStringLiteral(MILVOR2_TEST_PLUGIN_DIR) + "/" + plugin, folder + "/" + plugin);
        if (withJunk)
            writeJunk(folder);

        // Own menus with their menu-bar order and separator step. "&Display" uses step 1000, so
        // its separators run 1000..9000, the others 100..900.
        ownMenu("&Milvor2", 100, 100);
        ownMenu("&Settings", 200, 100);
        ownMenu("&Calibration", 300, 100);
        ownMenu("&Display", 400, 1000);
        ownMenu("&About", 700, 100);
        // The last argument is enabledWhileMeasuring. Only 0 puts the action on the host's list of
        // actions disabled while measuring, as "Search &hardware" is.
        start = ownAction("&Start", 650, "&Milvor2", 1);
        search = ownAction("Search &hardware", 750, "&Milvor2", 0);
        events = ownAction("&Events", 8100, "&Display", 1);
        ownAction("&Milvor2", 710, "&About", 1);
    }

    // Releases and deletes the modules while the window they built into still exists, then deletes
    // the window.
    ~HostFixture()
    {
        host->releaseModules();
        delete window;
    }

    // A file with a library suffix that cannot load and a text file. Loading must pass over both
    // without recording anything.
    static void writeJunk(const QString &folder)
    {
        QFile broken(folder + "/f_broken.so");
        broken.open(QIODevice::WriteOnly);
        broken.write(QByteArray(4096, '\x7f'));
        QFile text(folder + "/readme.txt");
        text.open(QIODevice::WriteOnly);
        text.write("not a plugin\n");
    }

    void ownMenu(const QString &title, int order, int step)
    {
        QMenu *menu = new QMenu(title, window);
        host->registerMenu(menu, title, order);
        PluginHost::addPositionSeparators(menu, step);
    }

    // Places an own action through the same entry path the modules use, with no widget.
    QAction *ownAction(const QString &text, int position, const QString &title, int enabledWhileMeasuring)
    {
        ModuleMenuEntry entry;
        entry.action = new QAction(text, window);
        entry.positionInMenu = position;
        entry.menuTitle = title;
        entry.widget = nullptr;
        entry.enabledWhileMeasuring = enabledWhileMeasuring;
        host->placeEntry(entry);
        return entry.action;
    }

    void load(bool showService = false) { host->loadPlugins(folder, &io, &versions, showService); }

    // Expected log of one kept module: the four properties in this order, with ObserverMode false,
    // then one menuEntries call. The IOManager pointer is taken through the base type so its
    // address matches what the host passes.
    QStringList propertyCalls(const QString &module) const
    {
        return {
            module + "|setModuleProperty|CommandManager|IOManager*:" + pointerText(static_cast<const IOManager *>(&io)),
            module + "|setModuleProperty|ModuleParent|QWidget*:" + pointerText(static_cast<QWidget *>(window)),
            module + "|setModuleProperty|BackendVersions|BackendVersions*:" + pointerText(&versions),
            module + "|setModuleProperty|ObserverMode|bool:false",
            module + "|menuEntries",
        };
    }

    QStringList menuBarTitles() const
    {
        QStringList titles;
        const QList<QAction *> actions = window->menuBar()->actions();
        for (QAction *action : actions)
            titles << action->text();
        return titles;
    }
};

} // namespace

class TestPluginHost : public QObject
{
    Q_OBJECT

private slots:
    void loadsInNameOrderAndSetsPropertiesInOrder();
    void serviceModuleNeedsPreference_data();
    void serviceModuleNeedsPreference();
    void noPluginsLeavesOwnMenus_data();
    void noPluginsLeavesOwnMenus();
    void findInsertPosition_data();
    void findInsertPosition();
    void entriesPlacedByPosition();
    void toolBarsAndDocks();
    void menuBarHoldsMenusWithEntriesInOrder();
    void hasModule_data();
    void hasModule();
    void measuringDisablesListedActions();
    void shutdownAndReleaseOnlyKeptModules();
    void moduleBaseUndoesConnectionAndDeletesGui();
    void menuRefreshesActionsBeforeOpening_data();
    void menuRefreshesActionsBeforeOpening();
};

// Loads all five plugins with the junk files.
void TestPluginHost::loadsInNameOrderAndSetsPropertiesInOrder()
{
    HostFixture f;
    f.load();

    // a, B, c, D, e: name order ignoring case. The service module is asked
    // only for its name; the foreign plugin's root object is deleted; the
    // broken library and the text file are passed over.
    const QStringList expected = f.propertyCalls("GUI Test Menus") + f.propertyCalls("GUI Test Docks")
        + f.propertyCalls("GUI Test Empty") + QStringList{"Other|destroyed"};
    QCOMPARE(calls(), expected);
    // "GUI Test Empty" got its properties but is not kept, and the service module is skipped
    // because showService is false.
    QCOMPARE(menuModuleNames(f.host->modules()), QStringList({"GUI Test Menus", "GUI Test Docks"}));
}

void TestPluginHost::serviceModuleNeedsPreference_data()
{
    QTest::addColumn<bool>("showService");
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QStringList>("menuBar");

    // "De&bug" (order 600) appears only with the service module, between "&Tools" (500) and
    // "&About" (700).
    QTest::newRow("preference not set") << false << QStringList{"GUI Test Menus"}
                                        << QStringList{"&Milvor2", "&Display", "&Tools", "&About"};
    QTest::newRow("preference set") << true << QStringList{"GUI Test Menus", "GUI Service Test"}
                                    << QStringList{"&Milvor2", "&Display", "&Tools", "De&bug", "&About"};
}

void TestPluginHost::serviceModuleNeedsPreference()
{
    QFETCH(bool, showService);
    QFETCH(QStringList, modules);
    QFETCH(QStringList, menuBar);

    HostFixture f({Menus, Service}, false);
    f.load(showService);
    f.host->finishMenus();

    QCOMPARE(menuModuleNames(f.host->modules()), modules);
    QCOMPARE(f.menuBarTitles(), menuBar);
    // With the preference off, the service module records nothing at all, since moduleName logs no
    // call.
    const QStringList serviceCalls = calls().filter("GUI Service Test|");
    QCOMPARE(serviceCalls, showService ? f.propertyCalls("GUI Service Test") : QStringList());
}

void TestPluginHost::noPluginsLeavesOwnMenus_data()
{
    QTest::addColumn<bool>("createFolder");
    QTest::addColumn<bool>("withJunk");

    QTest::newRow("missing folder") << false << false;
    QTest::newRow("empty folder") << true << false;
    QTest::newRow("only files that are no plugins") << true << true;
}

void TestPluginHost::noPluginsLeavesOwnMenus()
{
    QFETCH(bool, createFolder);
    QFETCH(bool, withJunk);

    // No plugins copied.
    HostFixture f({}, withJunk);
    if (!createFolder)
        QVERIFY(QDir(f.folder).removeRecursively());
    f.load();
    f.host->finishMenus();

    QVERIFY(f.host->modules().isEmpty());
    // Nothing was loaded, so nothing was recorded.
    QVERIFY(calls().isEmpty());
    // Only own menus that hold actions reach the menu bar; "&Settings" and "&Calibration" hold
    // only separators.
    QCOMPARE(f.menuBarTitles(), QStringList({"&Milvor2", "&Display", "&About"}));

    // The own menus still refresh their actions before opening.
    int changes = 0;
    // Counts changed() of "&Start" while aboutToShow is emitted directly.
    connect(f.start, &QAction::changed, [&changes] { ++changes; });
    emit f.host->menu("&Milvor2")->aboutToShow();
    QCOMPARE(changes, 1);
}

void TestPluginHost::findInsertPosition_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("before");

    // With separators 100..900 and an action at 650, the result is the action to insert before.
    // Position 100 goes after "|100" and so before "|200", 650 goes after the existing 650 and
    // before "|700", and null means append.
    QTest::newRow("0 before the first separator") << 100 << 0 << "|100";
    QTest::newRow("on a separator goes after it") << 100 << 100 << "|200";
    QTest::newRow("between separators") << 100 << 150 << "|200";
    QTest::newRow("after an equal position") << 100 << 650 << "|700";
    QTest::newRow("just below the last separator") << 100 << 899 << "|900";
    QTest::newRow("last separator: append") << 100 << 900 << "";
    QTest::newRow("beyond the separators: append") << 100 << 1060 << "";
    QTest::newRow("display menu, 500 before 1000") << 1000 << 500 << "|1000";
    QTest::newRow("display menu, 8100") << 1000 << 8100 << "|9000";
}

void TestPluginHost::findInsertPosition()
{
    QFETCH(int, step);
    QFETCH(int, position);
    QFETCH(QString, before);

    QMenu menu;
    PluginHost::addPositionSeparators(&menu, step);
    QCOMPARE(describe(&menu), separators(step));
    // An action at 650 between the separators 600 and 700.
    QAction *placed = new QAction("placed", &menu);
    placed->setData(650);
    // Indices 0..5 are "|100".."|600", so index 6 is "|700" and the action lands between 600 and
    // 700.
    menu.insertAction(menu.actions().at(6), placed);

    QAction *found = PluginHost::findInsertPosition(&menu, position);
    // A null result is shown as the empty string, meaning append.
    QCOMPARE(found ? "|" + found->data().toString() : QString(), before);
}

void TestPluginHost::entriesPlacedByPosition()
{
    HostFixture f;
    f.load();

    // -5 counts as 0; a separator's own position goes after it; equal
    // positions keep the order of placing (plugins by name, entries by list).
    QCOMPARE(describe(f.host->menu("&Tools")),
             QStringList({"Menus -5@0", "|100", "Menus 150@150", "Docks 150@150", "|200", "Menus 200@200"})
                 + separators(100, 3));
    // "Docks View" at 2000 follows "|2000", and the own "&Events" at 8100 sits between "|8000" and
    // "|9000".
    QCOMPARE(describe(f.host->menu("&Display")),
             QStringList({"Menus Display 500@500", "|1000", "|2000", "Docks View@2000", "|3000", "Docks Preset@3000"})
                 + separators(1000, 4, 8) + QStringList({"&Events@8100", "|9000"}));
    QCOMPARE(describe(f.host->menu("&Milvor2")),
             separators(100, 1, 6) + QStringList({"&Start@650", "|700", "Search &hardware@750"})
                 + separators(100, 8));

    // The first module naming "&Tools" gave its order; the second's is ignored.
    const QMultiMap<int, QMenu *> byOrder = f.host->menusByOrder();
    // QMultiMap::values(key) lists the latest insertion first, so "&Extra", created later,
    // precedes "&Tools".
    QCOMPARE(byOrder.values(500), QList<QMenu *>({f.host->menu("&Extra"), f.host->menu("&Tools")}));
    QVERIFY(!byOrder.contains(50));
    // A menu created for a module belongs to the window and keeps the asked title.
    QCOMPARE(f.host->menu("&Tools")->parent(), f.window);
    QCOMPARE(f.host->menu("&Tools")->title(), QString("&Tools"));
}

void TestPluginHost::toolBarsAndDocks()
{
    // Only the docks plugin, without junk files.
    HostFixture f({Docks}, false);
    f.load();

    QToolBar *toolBar = f.window->findChild<QToolBar *>("DocksToolBar");
    QVERIFY(toolBar);
    QCOMPARE(toolBar->parent(), f.window);
    QCOMPARE(toolBar->minimumHeight(), 25);
    QCOMPARE(f.window->toolBarArea(toolBar), Qt::TopToolBarArea);
    // The tool bar gets no menu entry.
    QVERIFY(!findAction(f.host->menu("&Display"), "Docks Tool Bar"));

    const QDockWidget::DockWidgetFeatures all =
        QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    // The dock's object name is the menu title followed by the entry's action text.
    QDockWidget *view = f.window->findChild<QDockWidget *>("&DisplayDocks View");
    QVERIFY(view);
    QCOMPARE(view->features(), all);
    QCOMPARE(f.window->dockWidgetArea(view), Qt::RightDockWidgetArea);
    QVERIFY(view->isHidden());
    // The toggle action carries the entry's position, which places "Docks View@2000" in
    // "&Display".
    QCOMPARE(view->toggleViewAction()->data().toInt(), 2000);

    QDockWidget *preset = f.window->findChild<QDockWidget *>("PresetDock");
    QVERIFY(preset);
    QCOMPARE(f.window->dockWidgetArea(preset), Qt::RightDockWidgetArea);
    QVERIFY(preset->isHidden());

    // A widget that is neither tool bar nor dock stays where the module put it.
    QVERIFY(!f.window->findChild<QWidget *>("DocksDialog"));
    QVERIFY(findAction(f.host->menu("&Extra"), "Docks Extra"));
}

void TestPluginHost::menuBarHoldsMenusWithEntriesInOrder()
{
    HostFixture f;
    f.load();
    f.host->finishMenus();

    // By order; "&Extra" shares 500 with "&Tools" and was created later, so
    // it comes first. "&Settings" and "&Calibration" hold only separators.
    QCOMPARE(f.menuBarTitles(), QStringList({"&Milvor2", "&Display", "&Extra", "&Tools", "&About"}));

    // The central widget is a hidden, read-only 1x1 text edit.
    QTextEdit *dummy = qobject_cast<QTextEdit *>(f.window->centralWidget());
    QVERIFY(dummy);
    QVERIFY(dummy->isReadOnly());
    QCOMPARE(dummy->maximumSize(), QSize(1, 1));
    QVERIFY(dummy->isHidden());
}

void TestPluginHost::hasModule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    // Only kept modules count, matched by exact, case-sensitive name.
    QTest::newRow("kept module") << "GUI Test Docks" << true;
    QTest::newRow("module offering nothing") << "GUI Test Empty" << false;
    QTest::newRow("skipped service module") << "GUI Service Test" << false;
    QTest::newRow("prefix only") << "GUI Test" << false;
    QTest::newRow("other case") << "gui test docks" << false;
}

void TestPluginHost::hasModule()
{
    QFETCH(QString, name);
    QFETCH(bool, expected);

    HostFixture f({Docks, Empty, Service}, false);
    f.load();
    QCOMPARE(f.host->hasModule(name), expected);
}

void TestPluginHost::measuringDisablesListedActions()
{
    HostFixture f;
    f.load();
    QMenu *tools = f.host->menu("&Tools");
    QMenu *display = f.host->menu("&Display");
    QAction *menus150 = findAction(tools, "Menus 150");
    QAction *menusDisplay = findAction(display, "Menus Display 500");
    QAction *preset = findAction(display, "Docks Preset");
    // Own actions placed before loading come first, then module actions in load order.
    QCOMPARE(f.host->meaInactiveActions(), QList<QAction *>({f.search, menus150, menusDisplay, preset}));

    const QList<QAction *> alwaysEnabled = {f.start, f.events, findAction(tools, "Menus -5"),
                                            findAction(tools, "Docks 150"), findAction(display, "Docks View")};
    // Disables only the listed actions; the ones below must stay enabled.
    f.host->setMeasuring(true);
    for (QAction *action : f.host->meaInactiveActions())
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    for (QAction *action : alwaysEnabled)
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    f.host->setMeasuring(false);
    for (QAction *action : f.host->meaInactiveActions())
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));

    // Destroyed actions leave the list: an own one, then the modules' ones.
    delete f.search;
    QCOMPARE(f.host->meaInactiveActions(), QList<QAction *>({menus150, menusDisplay, preset}));
    // Releasing the modules deletes their actions, so the list is empty and setMeasuring then has
    // nothing to touch.
    f.host->releaseModules();
    QVERIFY(f.host->meaInactiveActions().isEmpty());
    f.host->setMeasuring(true);

    // After clearing, the actions keep their state.
    QAction *own = f.ownAction("Own", 300, "&Settings", 0);
    f.host->clearMeaInactiveActions();
    f.host->setMeasuring(true);
    QVERIFY(own->isEnabled());
}

void TestPluginHost::shutdownAndReleaseOnlyKeptModules()
{
    // "GUI Test Empty" is not kept. Its destructor runs only after qApp is gone, where recordCall
    // returns early, so it logs nothing here.
    HostFixture f({Menus, Docks, Empty}, false);
    f.load();
    // Drops the loading calls so only the shutdown phases are compared.
    qApp->setProperty("milvor2test.calls", QStringList());

    f.host->shutdownModules();
    f.host->releaseModules();
    // Phases are whole: every module shuts down, then every module releases, then every module is
    // destroyed, each in load order.
    QCOMPARE(calls(), QStringList({"GUI Test Menus|aboutToShutdown", "GUI Test Docks|aboutToShutdown",
                                   "GUI Test Menus|releaseModuleGui", "GUI Test Docks|releaseModuleGui",
                                   "GUI Test Menus|destroyed", "GUI Test Docks|destroyed"}));
    QVERIFY(f.host->modules().isEmpty());
    QVERIFY(!f.host->hasModule("GUI Test Menus"));
}

void TestPluginHost::moduleBaseUndoesConnectionAndDeletesGui()
{
    HostFixture f({Menus, Docks}, false);
    f.load();
    const QStringList names = {"GUI Test Menus", "GUI Test Docks"};
    QCOMPARE(menuModuleNames(f.host->modules()), names);

    // Everything the modules built, as the host saw it.
    QList<QPointer<QObject>> gui;
    for (ModuleInterface *module : f.host->modules()) {
        for (ModuleMenuEntry *entry : module->menuEntries())
            gui << entry->action << entry->widget;
    }
    // Entries without a widget add null, which is dropped here.
    gui.removeAll(nullptr);
    // "GUI Test Menus" gives 4 actions, and "GUI Test Docks" gives 4 actions and 4 widgets.
    QCOMPARE(gui.size(), 4 + 4 + 4); // all actions; a tool bar, two docks and a dialog
    // Resets the log, sends a bus message to each module name, starts a measurement and sends one
    // "6d" line. It returns the sendMessage replies followed by the recorded calls.
    const auto traffic = [&f] {
        qApp->setProperty("milvor2test.calls", QStringList());
        QStringList replies;
        for (const char *name : {"GUI Test Menus", "GUI Test Docks"})
            replies << QString::number(f.io.sendMessage(name, "Test", 7, "hello"));
        f.io.notifyMeasurementStarted();
        f.io.sendData("6d", "6d 1 0.0");
        return replies + calls();
    };

    // Registered through the base while building.
    QCOMPARE(traffic(), QStringList({"0", "0", "GUI Test Menus|message|Test|7|hello",
                                     "GUI Test Docks|message|Test|7|hello", "GUI Test Menus|measurementStarted",
                                     "GUI Test Docks|measurementStarted", "GUI Test Menus|data|6d|6d 1 0.0",
                                     "GUI Test Docks|data|6d|6d 1 0.0"}));

    // Shutting down ends the connection's ties and leaves the GUI alone.
    f.host->shutdownModules();
    // After shutdown both sends return -1, and no notification or data line reaches the modules.
    QCOMPARE(traffic(), QStringList({"-1", "-1"}));
    // The base unsubscribed each "6d" subscription through unsubscribeData.
    QVERIFY(f.io.subscriptions.isEmpty());
    QVERIFY(!gui.contains(nullptr));

    // Releasing deletes every owned object and entry; the module still lives.
    for (ModuleInterface *module : f.host->modules()) {
        module->releaseModuleGui();
        QVERIFY(module->menuEntries().isEmpty());
    }
    for (const QPointer<QObject> &object : gui)
        QVERIFY(!object);
    // Releasing also removed every dock and the tool bar from the window.
    QVERIFY(!f.window->findChild<QDockWidget *>());
    QVERIFY(!f.window->findChild<QToolBar *>("DocksToolBar"));
    // Releasing the GUI does not destroy the modules.
    QCOMPARE(calls().filter("|destroyed"), QStringList());
}

void TestPluginHost::menuRefreshesActionsBeforeOpening_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("menu created for a module") << "&Tools";
    QTest::newRow("own menu") << "&Milvor2";
    QTest::newRow("own display menu") << "&Display";
}

void TestPluginHost::menuRefreshesActionsBeforeOpening()
{
    QFETCH(QString, title);

    HostFixture f;
    f.load();
    f.host->finishMenus();
    // The window is shown so the popup can become visible.
    f.window->show();
    QMenu *menu = f.host->menu(title);
    const QList<QAction *> actions = menu->actions();

    QVector<int> changes(actions.size());
    QVector<QVariant> dataBefore;
    for (int i = 0; i < actions.size(); ++i) {
        dataBefore << actions[i]->data();
        connect(actions[i], &QAction::changed, menu, [&changes, i] { ++changes[i]; });
    }
    // A module updates its action's text when told, before the menu is seen.
    QAction *first = actions.first()->isSeparator() ? actions.at(6) : actions.first();
    bool visibleWhenUpdated = true;
    // Acts as a module refreshing its text on changed(). It records whether the menu was already
    // visible and appends the suffix only once, which stops the recursion.
    connect(first, &QAction::changed, menu, [first, menu, &visibleWhenUpdated] {
        visibleWhenUpdated = menu->isVisible();
        if (!first->text().endsWith(" (updated)"))
            first->setText(first->text() + " (updated)");
    });
    // Counting starts here, before the first opening.
    changes.fill(0);

    menu->popup(QPoint(10, 10));
    QTRY_VERIFY(menu->isVisible());
    // The refresh happened before the menu appeared.
    QVERIFY(!visibleWhenUpdated);
    QVERIFY(first->text().endsWith(" (updated)"));
    // One changed() per action, the own text change of the module aside.
    for (int i = 0; i < actions.size(); ++i) {
        // The first action gets the host's refresh plus its own setText, hence 2. The refresh
        // leaves each action's position data alone.
        QCOMPARE(changes[i], actions[i] == first ? 2 : 1);
        QCOMPARE(actions[i]->data(), dataBefore[i]);
    }
    menu->hide();

    // Every opening refreshes again.
    changes.fill(0);
    menu->popup(QPoint(10, 10));
    QTRY_VERIFY(menu->isVisible());
    // The text already has its suffix, so the first action changes only once on this opening.
    QCOMPARE(changes.first(), 1);
    menu->hide();
}

MILVOR2_TEST_MAIN(TestPluginHost)

#include "tst_pluginhost.moc"
