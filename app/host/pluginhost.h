#ifndef MILVOR2_PLUGINHOST_H
#define MILVOR2_PLUGINHOST_H

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QString>

class IOManager;
class ModuleInterface;
class QAction;
class QMainWindow;
class QMenu;
struct BackendVersions;
struct ModuleMenuEntry;

// The main window's plugin host: the menus by title and by order, the
// modules loaded from the plugins folder, and the actions that must not be
// used while a measurement runs. The main window's own menus join through
// registerMenu and follow the same placement rules as the modules' entries.
//
// Lifecycle, as the main window drives it:
//   registerMenu + addPositionSeparators for each own menu, own actions
//   placed with placeEntry (or findInsertPosition);
//   loadPlugins once;
//   finishMenus, then setMeasuring with the controller's state;
//   setMeasuring on every start and stop;
//   shutdownModules and clearMeaInactiveActions when shutting down;
//   releaseModules in the main window's destructor, before the connection
//   is deleted.
//
// GUI thread only.
class PluginHost : public QObject
{
    Q_OBJECT

public:
    // window: parent of created menus, tool bars and docks; the module
    // property "ModuleParent". The host is a child of the window.
    explicit PluginHost(QMainWindow *window);
    ~PluginHost() override;

    // Enters a menu into the menus-by-title and menus-by-order maps.
    // Separators are added separately (addPositionSeparators).
    void registerMenu(QMenu *menu, const QString &title, int order);

    // Appends nine separators with the data step, 2 x step, ..., 9 x step.
    static void addPositionSeparators(QMenu *menu, int step);

    // The first action of the menu whose data (as int) is greater than
    // position, or null.
    static QAction *findInsertPosition(QMenu *menu, int position);

    // Loads every file of folder in name order (case-insensitive) and keeps
    // the modules that offer entries. Modules whose name contains
    // "GUI Service" are used only when showService is set. Afterwards every
    // registered menu refreshes its actions before it opens.
    void loadPlugins(const QString &folder, IOManager *ioManager, BackendVersions *versions, bool showService,
                     bool observerMode = false);

    // Places one entry: a tool bar is added to the window; otherwise the
    // action goes into the menu named by the entry (created when new), a
    // dock widget is docked on the right, hidden.
    void placeEntry(const ModuleMenuEntry &entry);

    // Adds an action to the list of actions disabled while measuring; it
    // leaves the list when it is destroyed.
    void addMeaInactiveAction(QAction *action);

    // Puts every menu that holds more than its nine separators into the
    // menu bar, in menu order (for equal orders the menu registered last
    // first), and installs a hidden dummy central widget.
    void finishMenus();

    // Disables (measuring) or enables (not measuring) every action of the
    // disabled-while-measuring list.
    void setMeasuring(bool measuring);

    // Forgets the disabled-while-measuring list; the actions keep their state.
    void clearMeaInactiveActions();

    // aboutToShutdown on every kept module, in loading order.
    void shutdownModules();

    // releaseModuleGui on every kept module, then deletes each, in loading
    // order, and empties the list.
    void releaseModules();

    // True when a kept module's name equals name exactly.
    bool hasModule(const QString &name) const;

    QList<ModuleInterface *> modules() const { return m_modules; }
    QMap<QString, QMenu *> menusByTitle() const { return m_menusByTitle; }
    QMultiMap<int, QMenu *> menusByOrder() const { return m_menusByOrder; }
    QMenu *menu(const QString &title) const { return m_menusByTitle.value(title); }
    QList<QAction *> meaInactiveActions() const { return m_meaInactiveActions; }

public slots:
    // Connected to aboutToShow() of every menu: re-sets each action's data so
    // that its changed() fires and modules can update it before it is seen.
    void onMenuAboutToShow_update();
    // Connected to destroyed() of every action of the disabled list.
    void cleanupMeaInactiveAction();

private:
    QMainWindow *m_window;
    QMap<QString, QMenu *> m_menusByTitle;
    QMultiMap<int, QMenu *> m_menusByOrder;
    QList<ModuleInterface *> m_modules;
    QList<QAction *> m_meaInactiveActions;
};

#endif
