/*
 * Loads plugin modules from a folder, hands each the IO manager, window, versions and observer
 * flag as properties, and places their tool bars, menu actions and docks into the main window.
 * Menus are kept by title, so modules naming one title share a menu, and by order, which
 * finishMenus uses to fill the menu bar. Placement inside a menu rests on separators carrying
 * positions in their data: an action goes before the first action whose data is larger. Actions
 * marked unusable during measurement are collected for setMeasuring and leave the list when
 * destroyed.
 */
#include "pluginhost.h"

#include "menuorders.h"
#include "moduleinterface.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPluginLoader>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>

namespace {
// Menus created for modules, like the main window's own, carry separators
// at 100, 200, ..., 900.
const int PositionStep = MenuSeparators::Step;
const int SeparatorCount = MenuSeparators::Count;
}

PluginHost::PluginHost(QMainWindow *window) : QObject(window), m_window(window)
{
    registerModuleMetaTypes();
}

PluginHost::~PluginHost() = default;

void PluginHost::registerMenu(QMenu *menu, const QString &title, int order)
{
    // Registering a title twice replaces the by-title entry, but the by-order multimap keeps both
    // menus.
    m_menusByTitle.insert(title, menu);
    m_menusByOrder.insert(order, menu);
}

void PluginHost::addPositionSeparators(QMenu *menu, int step)
{
    for (int i = 1; i <= SeparatorCount; ++i)
        menu->addSeparator()->setData(i * step);
}

QAction *PluginHost::findInsertPosition(QMenu *menu, int position)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // Example with step 100: position 150 goes before the separator with data 200, after the
        // one with 100. Null means append at the end, which insertAction does for a null action.
        if (action->data().toInt() > position)
            return action;
    }
    return nullptr;
}

void PluginHost::loadPlugins(const QString &folder, IOManager *ioManager, BackendVersions *versions, bool showService,
                             bool observerMode)
{
    const QDir dir(folder);
    // This order decides load order and so which module first names a menu and fixes its menu-bar
    // order.
    const QStringList files = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        // The loader object is dropped at the end of the turn; the library
        // stays loaded for as long as the program runs.
        QPluginLoader loader(dir.absoluteFilePath(file));
        QObject *instance = loader.instance();
        if (!instance)
            continue;
        ModuleInterface *module = qobject_cast<ModuleInterface *>(instance);
        if (!module) {
            // A plugin that is not a module is deleted at once.
            delete instance;
            continue;
        }
        // Service modules are skipped before they get any property.
        if (!showService && module->moduleName().contains(QLatin1String("GUI Service")))
            continue;

        module->setModuleProperty(QStringLiteral("CommandManager"), QVariant::fromValue<IOManager *>(ioManager));
        module->setModuleProperty(QStringLiteral("ModuleParent"), QVariant::fromValue<QWidget *>(m_window));
        module->setModuleProperty(QStringLiteral("BackendVersions"), QVariant::fromValue<BackendVersions *>(versions));
        module->setModuleProperty(QStringLiteral("ObserverMode"), QVariant(observerMode));

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        // Only modules with entries are kept, so only they are shut down, released and found by
        // hasModule.
        if (!entries.isEmpty())
            m_modules.append(module);
        for (const ModuleMenuEntry *entry : entries)
            placeEntry(*entry);
    }

    // UniqueConnection prevents double connections when loadPlugins runs again; the window's own
    // registered menus are connected too.
    for (QMenu *menu : qAsConst(m_menusByOrder))
        connect(menu, &QMenu::aboutToShow, this, &PluginHost::onMenuAboutToShow_update,
                Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

void PluginHost::placeEntry(const ModuleMenuEntry &entry)
{
    // A tool bar takes the whole entry: no menu, action or dock is touched.
    if (QToolBar *toolBar = qobject_cast<QToolBar *>(entry.widget)) {
        toolBar->setParent(m_window);
        toolBar->setMinimumHeight(25);
        m_window->addToolBar(toolBar);
        return;
    }

    QMenu *menu = m_menusByTitle.value(entry.menuTitle);
    if (!menu) {
        // The first module naming a menu decides its place in the menu bar.
        menu = new QMenu(entry.menuTitle, m_window);
        registerMenu(menu, entry.menuTitle, entry.menuOrder);
        addPositionSeparators(menu, PositionStep);
    }

    // Negative positions are clamped to 0, which places the action before the first separator.
    const int position = qMax(0, entry.positionInMenu);
    QAction *before = findInsertPosition(menu, position);

    if (QDockWidget *dock = qobject_cast<QDockWidget *>(entry.widget)) {
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                          | QDockWidget::DockWidgetFloatable);
        // The window layout file finds docks by object name.
        if (dock->objectName().isEmpty())
            dock->setObjectName(entry.menuTitle + entry.action->text());
        m_window->addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->hide();
    }

    // The stored position lets later entries be placed relative to this one. An action already in
    // the menu is not inserted twice, but its data still changes.
    entry.action->setData(position);
    if (!menu->actions().contains(entry.action))
        menu->insertAction(before, entry.action);

    // Only exactly 0 marks the action; any other value keeps it enabled while measuring.
    if (entry.enabledWhileMeasuring == 0)
        addMeaInactiveAction(entry.action);
}

void PluginHost::addMeaInactiveAction(QAction *action)
{
    m_meaInactiveActions.append(action);
    connect(action, &QObject::destroyed, this, &PluginHost::cleanupMeaInactiveAction);
}

void PluginHost::finishMenus()
{
    QMenuBar *menuBar = m_window->menuBar();
    for (auto it = m_menusByOrder.cbegin(); it != m_menusByOrder.cend(); ++it) {
        // Menus holding nothing but their separators stay out of the bar.
        if (it.value()->actions().size() > SeparatorCount)
            menuBar->addMenu(it.value());
    }

    // The window consists of tool bars and docks only.
    QTextEdit *dummy = new QTextEdit(m_window);
    dummy->setReadOnly(true);
    dummy->setMaximumSize(1, 1);
    m_window->setCentralWidget(dummy);
    // The 1×1 hidden widget leaves the window's space to the docks.
    dummy->hide();
}

void PluginHost::setMeasuring(bool measuring)
{
    for (QAction *action : qAsConst(m_meaInactiveActions))
        action->setEnabled(!measuring);
}

void PluginHost::clearMeaInactiveActions()
{
    m_meaInactiveActions.clear();
}

void PluginHost::shutdownModules()
{
    for (ModuleInterface *module : qAsConst(m_modules))
        module->aboutToShutdown();
}

void PluginHost::releaseModules()
{
    // Every module releases its GUI before any is deleted. The list is emptied before the deletes,
    // so a destructor that calls back sees no modules.
    for (ModuleInterface *module : qAsConst(m_modules))
        module->releaseModuleGui();
    const QList<ModuleInterface *> modules = m_modules;
    m_modules.clear();
    for (ModuleInterface *module : modules)
        delete module;
}

bool PluginHost::hasModule(const QString &name) const
{
    for (ModuleInterface *module : m_modules) {
        if (module->moduleName() == name)
            return true;
    }
    return false;
}

void PluginHost::onMenuAboutToShow_update()
{
    // A direct call has no sending menu and does nothing.
    QMenu *menu = qobject_cast<QMenu *>(sender());
    if (!menu)
        return;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        action->setData(action->data());
        // Re-setting an unchanged value emits nothing in Qt 5; modules rely
        // on one changed() per opening to refresh their texts and states.
        QMetaObject::invokeMethod(action, "changed", Qt::DirectConnection);
    }
}

void PluginHost::cleanupMeaInactiveAction()
{
    // The action is half destroyed here: compare identities only.
    const QObject *gone = sender();
    // Every occurrence is erased, including duplicates left by adding the same action twice.
    m_meaInactiveActions.erase(std::remove_if(m_meaInactiveActions.begin(), m_meaInactiveActions.end(),
                                              [gone](QAction *action) { return static_cast<QObject *>(action) == gone; }),
                               m_meaInactiveActions.end());
}

#include "moc_pluginhost.cpp"
