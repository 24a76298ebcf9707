#include "testmodule.h"

// A service module: used only when the operator asked for service modules.
class ServiceModule : public QObject, public RecordingModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)

public:
    ServiceModule() : RecordingModule("GUI Service Test") {}

protected:
    void build() override { addEntry(newAction("Service 100"), 100, "De&bug", 600, nullptr, 1); }
};

#include "servicemodule.moc"
