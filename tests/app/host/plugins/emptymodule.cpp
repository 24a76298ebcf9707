/*
 * Test plugin module named "GUI Test Empty" that adds no entries, so the host keeps none of it.
 */
#include "testmodule.h"

// Offers nothing.
class EmptyModule : public RecordingModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)

public:
    EmptyModule() : RecordingModule("GUI Test Empty") {}
};

#include "emptymodule.moc"
