#ifndef MILVOR2_MODULEINTERFACE_H
#define MILVOR2_MODULEINTERFACE_H

#include "modulemenuentry.h"
#include "modulemetatypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// The root object of every plugin is a QObject that also implements this
// interface:
//
//     class FooModule : public QObject, public ModuleInterface
//     {
//         Q_OBJECT
//         Q_PLUGIN_METADATA(IID "oxa-motion.milvor2.gui.Module/0.2.0")
//         Q_INTERFACES(ModuleInterface)
//         ...
//
// The order of the virtual operations below is the contract with the
// plugins, which are built against it: never reorder, insert or remove.
// Everything is called in the GUI thread.
class ModuleInterface
{
public:
    // Called by the main window after releaseModuleGui, before the
    // connection is deleted.
    virtual ~ModuleInterface() {}

    // The application is about to end: stop timers and live data, remove
    // Requesters, unregister bus names, save the module's preferences.
    // The connection is still usable.
    virtual void aboutToShutdown() = 0;

    // Delete the dialogs, dock widgets, tool bars and actions that
    // menuEntries made and empty the entry list.
    virtual void releaseModuleGui() = 0;

    // Translated display name beginning "GUI "; the host compares it as
    // text (hasModule, the "GUI Service" rule).
    virtual QString moduleName() = 0;

    // "v%1.%2.%3" of the module's own version.
    virtual QString moduleVersion() = 0;

    // Builds the module's user interface on the first call and returns the
    // same list afterwards. An empty list: the module offers nothing and is
    // not kept.
    virtual QList<ModuleMenuEntry *> menuEntries() = 0;

    // Before the first menuEntries call the host sets, in this order:
    // "CommandManager" (IOManager*), "ModuleParent" (the main window as
    // QWidget*), "BackendVersions" (BackendVersions*), "ObserverMode" (bool).
    // Any other name is ignored.
    virtual void setModuleProperty(QString name, QVariant value) = 0;
};

#define ModuleInterface_iid "oxa-motion.milvor2.gui.Module/0.2.0"

Q_DECLARE_INTERFACE(ModuleInterface, ModuleInterface_iid)

#endif
