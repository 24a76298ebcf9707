#ifndef MILVOR2_TESTMODULE_H
#define MILVOR2_TESTMODULE_H

// Base of the host's test modules. Every call of the contract is recorded
// into the application object's property "milvor2test.calls" as
// "<module name>|<operation>[|<details>]", where the test reads it back.

#include "messagereceiver.h"
#include "modulebase.h"
#include "requester.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>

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

// "<module>|setModuleProperty|<name>|<type name>:<value text>"
inline QString propertyCall(const QString &module, const QString &name, const QVariant &value, const QString &text)
{
    return module + "|setModuleProperty|" + name + "|" + value.typeName() + ":" + text;
}

// What reaches a module through the connection: bus messages as
// "<module>|message|<sender>|<type>|<text>", measurement notifications as
// "<module>|measurementStarted" / "…Stopped", data lines as
// "<module>|data|<kind>|<line>".
class TrafficRecorder : public MessageReceiver, public Requester
{
public:
    explicit TrafficRecorder(const QString &module) : m_module(module) {}

    int receiveMessage(int type, const char *sender, const char *text) override
    {
        recordCall(QStringList{m_module, "message", sender, QString::number(type), text}.join('|'));
        return 0;
    }
    int receiveData(const char *lineKind, const char *line) override
    {
        recordCall(QStringList{m_module, "data", lineKind, line}.join('|'));
        return 0;
    }
    void measurementStarted() override { recordCall(m_module + "|measurementStarted"); }
    void measurementStopped() override { recordCall(m_module + "|measurementStopped"); }

private:
    QString m_module;
};

class RecordingModule : public ModuleBase
{
public:
    explicit RecordingModule(const QString &name) : m_name(name), m_traffic(name) {}

    ~RecordingModule() override { recordCall(m_name + "|destroyed"); }

    void aboutToShutdown() override
    {
        recordCall(m_name + "|aboutToShutdown");
        ModuleBase::aboutToShutdown();
    }

    void releaseModuleGui() override
    {
        recordCall(m_name + "|releaseModuleGui");
        ModuleBase::releaseModuleGui();
    }

    QString moduleName() override { return m_name; }
    QString moduleVersion() override { return QStringLiteral("v1.0.0"); }

    QList<ModuleMenuEntry *> menuEntries() override
    {
        recordCall(m_name + "|menuEntries");
        return ModuleBase::menuEntries();
    }

    // Records the values as the base offers them; the pointers went through
    // the registered types, so a name mismatch between host and plugin shows.
    void setModuleProperty(QString name, QVariant value) override
    {
        ModuleBase::setModuleProperty(name, value);
        QString text;
        if (name == "CommandManager")
            text = pointerText(io());
        else if (name == "ModuleParent")
            text = pointerText(parentWidget());
        else if (name == "BackendVersions")
            text = pointerText(versions());
        else if (name == "ObserverMode")
            text = QVariant(observerMode()).toString();
        else
            text = value.toString();
        recordCall(propertyCall(m_name, name, value, text));
    }

protected:
    // Listens through the base: on the bus under the module's name, to
    // measurement notifications and to "6d" data lines.
    void listen()
    {
        registerReceiver(m_name.toLatin1().constData(), &m_traffic);
        addRequester(&m_traffic);
        subscribeData("6d", &m_traffic);
    }

private:
    QString m_name;
    TrafficRecorder m_traffic;
};

#endif
