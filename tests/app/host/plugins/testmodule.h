#ifndef MILVOR2_TESTMODULE_H
#define MILVOR2_TESTMODULE_H

// Base of the host's test modules. Every call of the contract is recorded
// into the application object's property "milvor2test.calls" as
// "<module name>|<operation>[|<details>]", where the test reads it back.

#include "moduleinterface.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

inline void recordCall(const QString &text)
{
    // Modules the host did not keep are deleted by Qt after the application
    // object is gone.
    if (!qApp)
        return;
    QStringList calls = qApp->property("milvor2test.calls").toStringList();
    calls.append(text);
    qApp->setProperty("milvor2test.calls", calls);
}

inline QString pointerText(const void *pointer)
{
    return QString::number(reinterpret_cast<quintptr>(pointer), 16);
}

class RecordingModule : public ModuleInterface
{
public:
    explicit RecordingModule(const QString &name) : m_name(name) { registerModuleMetaTypes(); }

    ~RecordingModule() override
    {
        recordCall(m_name + "|destroyed");
        qDeleteAll(m_entries);
    }

    void aboutToShutdown() override { recordCall(m_name + "|aboutToShutdown"); }

    void releaseModuleGui() override
    {
        recordCall(m_name + "|releaseModuleGui");
        qDeleteAll(m_owned);
        m_owned.clear();
        qDeleteAll(m_entries);
        m_entries.clear();
    }

    QString moduleName() override { return m_name; }
    QString moduleVersion() override { return QStringLiteral("v1.0.0"); }

    QList<ModuleMenuEntry *> menuEntries() override
    {
        recordCall(m_name + "|menuEntries");
        if (!m_built) {
            m_built = true;
            build();
        }
        return m_entries;
    }

    // Records the value as "<type name>:<value>"; pointers as hex addresses
    // taken out through the registered types, so a name mismatch between
    // host and plugin shows.
    void setModuleProperty(QString name, QVariant value) override
    {
        QString text;
        if (name == "CommandManager")
            text = pointerText(value.value<IOManager *>());
        else if (name == "ModuleParent") {
            m_parent = value.value<QWidget *>();
            text = pointerText(m_parent);
        } else if (name == "BackendVersions")
            text = pointerText(value.value<BackendVersions *>());
        else
            text = value.toString();
        recordCall(m_name + "|setModuleProperty|" + name + "|" + value.typeName() + ":" + text);
    }

protected:
    virtual void build() {}

    // Keeps an object for deletion in releaseModuleGui.
    template<typename T>
    T *own(T *object)
    {
        m_owned.append(object);
        return object;
    }

    QAction *newAction(const QString &text) { return own(new QAction(text, nullptr)); }

    void addEntry(QAction *action, int position, const QString &title, int order, QObject *widget,
                  int enabledWhileMeasuring)
    {
        ModuleMenuEntry *entry = new ModuleMenuEntry;
        entry->action = action;
        entry->positionInMenu = position;
        entry->menuTitle = title;
        entry->menuOrder = order;
        entry->widget = widget;
        entry->enabledWhileMeasuring = enabledWhileMeasuring;
        m_entries.append(entry);
    }

    QWidget *m_parent = nullptr;

private:
    QString m_name;
    bool m_built = false;
    QList<ModuleMenuEntry *> m_entries;
    QList<QObject *> m_owned;
};

#endif
