#include "testmodule.h"

// Offers nothing.
class EmptyModule : public QObject, public RecordingModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)

public:
    EmptyModule() : RecordingModule("GUI Test Empty") {}
};

#include "emptymodule.moc"
