#ifndef MILVOR2_MODULEBASE_H
#define MILVOR2_MODULEBASE_H

// The common part of every module. milvor2_add_plugin compiles it into each
// plugin, so every plugin has its own hidden copy and nothing of it crosses
// a library boundary except through ModuleInterface. The base declares the
// interface to Qt; a module needs only Q_OBJECT and Q_PLUGIN_METADATA:
//
//     class FooModule : public ModuleBase
//     {
//         Q_OBJECT
//         Q_PLUGIN_METADATA(IID ModuleInterface_iid)
//     public:
//         QString moduleName() override { return tr("GUI Foo"); }
//         QString moduleVersion() override { return "v1.0.0"; }
//     protected:
//         void buildGui() override
//         {
//             FooDialog *dialog = new FooDialog(io(), parentWidget());
//             QAction *open = newAction(tr("&Foo..."));
//             connect(open, &QAction::triggered, dialog, &FooDialog::show);
//             addEntry(open, 350, tr("&Calibration"), 300, dialog, false);
//             registerReceiver("FooModule", &m_receiver);
//         }
//         FooReceiver m_receiver;
//     };
//
// What the base guarantees:
// - The four host properties are kept and offered typed from their
//   setModuleProperty call on, which is always before buildGui. The host
//   deletes the module before the connection and the main window.
// - buildGui runs once, on the first menuEntries call; later calls return
//   the same list, and an empty one after releaseModuleGui (nothing is
//   built again), unless the module asked for buildAgainAfterRelease: then
//   the first call after releaseModuleGui builds anew.
// - Everything handed to own(), newAction() and addEntry() is deleted in
//   releaseModuleGui (or, for a module the host never kept, in the
//   destructor), in the order it was owned, together with the entry
//   records. An object already deleted, e.g. as the child of one deleted
//   before it, is passed over, so nothing is deleted twice.
// - Bus names, Requesters and data subscriptions made through the helpers
//   below are undone in aboutToShutdown, last made first, while the
//   connection still works. The destructor never touches the connection.
//
// Overriding: call ModuleBase::setModuleProperty first, so io() and the
// others are set when your code runs. In aboutToShutdown and
// releaseModuleGui do your own work first (stop timers, save preferences,
// send a last command) and call the ModuleBase version last.
//
// Everything runs in the GUI thread.

#include "moduleinterface.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

struct BackendVersions;
class IOManager;
class MessageReceiver;
class QAction;
class Requester;

class ModuleBase : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_INTERFACES(ModuleInterface)

public:
    ModuleBase();
    ~ModuleBase() override;

    void aboutToShutdown() override;
    void releaseModuleGui() override;
    QList<ModuleMenuEntry *> menuEntries() override;
    void setModuleProperty(QString name, QVariant value) override;

    // The host's properties; null and false until the host set them.
    IOManager *io() const { return m_io; }
    QWidget *parentWidget() const { return m_parentWidget; }
    const BackendVersions *versions() const { return m_versions; }
    bool observerMode() const { return m_observerMode; }

protected:
    // Builds the user interface and adds its entries. Nothing added: the
    // module offers nothing and the host does not keep it.
    virtual void buildGui() {}

    // For a module whose dialogs and docks may be built again once
    // released; buildGui must then register nothing with the connection.
    void buildAgainAfterRelease() { m_buildAgainAfterRelease = true; }

    // Takes the object into the module's ownership (see above) and returns
    // it. Null and objects already owned are ignored.
    template<typename T>
    T *own(T *object)
    {
        ownObject(object);
        return object;
    }

    // A new action without parent, owned by the module.
    QAction *newAction(const QString &text);

    // Appends an entry to the list menuEntries returns and owns its widget
    // and action. action is a dock's toggle-view action for a dock, null
    // for a tool bar.
    ModuleMenuEntry *addEntry(QAction *action, int positionInMenu, const QString &menuTitle, int menuOrder,
                              QObject *widget = nullptr, bool enabledWhileMeasuring = true);

    // Connection registrations that aboutToShutdown undoes. Each returns what
    // the connection returned (-1 before "CommandManager" was set); only a
    // successful one is remembered. The counterparts undo one early and
    // forget it.
    int registerReceiver(const char *name, MessageReceiver *receiver);
    int unregisterReceiver(const char *name, MessageReceiver *receiver);
    int addRequester(Requester *requester);
    int removeRequester(Requester *requester);
    int subscribeData(const char *lineKind, Requester *requester);
    int unsubscribeData(const char *lineKind, Requester *requester);

private:
    struct Registration
    {
        enum Kind { Receiver, Listener, Subscription };
        Kind kind;
        QByteArray name; // bus name or line kind; empty for a listener
        MessageReceiver *receiver;
        Requester *requester;
        bool operator==(const Registration &other) const
        {
            return kind == other.kind && name == other.name && receiver == other.receiver
                && requester == other.requester;
        }
    };

    void ownObject(QObject *object);
    void deleteGui();
    int make(const Registration &registration);
    int forget(const Registration &registration);

    IOManager *m_io = nullptr;
    QPointer<QWidget> m_parentWidget;
    const BackendVersions *m_versions = nullptr;
    bool m_observerMode = false;

    bool m_built = false;
    bool m_buildAgainAfterRelease = false;
    QList<ModuleMenuEntry *> m_entries;
    QList<QPointer<QObject>> m_owned;
    QList<Registration> m_registrations;
};

#endif
