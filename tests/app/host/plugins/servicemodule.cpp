/*
 * Test plugin that implements the module interface directly on QObject rather than through the
 * recording base, logging each contract call with recordCall. On its first menuEntries call it
 * creates one parentless action for "De&bug" at position 100, menu order 600. It keeps that action
 * until releaseModuleGui or the destructor deletes it. Its setModuleProperty reads the pointer
 * properties out of the QVariant itself and logs them in the same format as the recording modules.
 */
#include "testmodule.h"

// A service module: used only when the operator asked for service modules.
// Written straight on the interface, without the module base, as a plugin
// built before the base existed would be.
class ServiceModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)

public:
    // Registers the module metatypes so that value.value<IOManager *>() and the other pointer
    // casts in setModuleProperty can find the host's pointer types.
    ServiceModule() { registerModuleMetaTypes(); }

    ~ServiceModule() override
    {
        recordCall(m_name + "|destroyed");
        // Deletes the action in case the host never called releaseModuleGui.
        releaseModuleGui();
    }

    void aboutToShutdown() override { recordCall(m_name + "|aboutToShutdown"); }

    void releaseModuleGui() override
    {
        delete m_entry.action;
        m_entry.action = nullptr;
    }

    QString moduleName() override { return m_name; }
    QString moduleVersion() override { return QStringLiteral("v1.0.0"); }

    QList<ModuleMenuEntry *> menuEntries() override
    {
        recordCall(m_name + "|menuEntries");
        // The entry is built lazily. Repeated calls return the same pointer, and a call made after
        // releaseModuleGui builds a new action.
        if (!m_entry.action) {
            m_entry.action = new QAction("Service 100", nullptr);
            m_entry.positionInMenu = 100;
            m_entry.menuTitle = "De&bug";
            m_entry.menuOrder = 600;
        }
        return {&m_entry};
    }

    // Does not log "ObserverMode" specially, so that property falls through to toString.
    void setModuleProperty(QString name, QVariant value) override
    {
        QString text;
        if (name == "CommandManager")
            text = pointerText(value.value<IOManager *>());
        else if (name == "ModuleParent")
            text = pointerText(value.value<QWidget *>());
        else if (name == "BackendVersions")
            text = pointerText(value.value<BackendVersions *>());
        else
            text = value.toString();
        recordCall(propertyCall(m_name, name, value, text));
    }

private:
    const QString m_name = QStringLiteral("GUI Service Test");
    ModuleMenuEntry m_entry;
};

#include "servicemodule.moc"
