#include "testmodule.h"

// A Qt plugin of another kind: its root object is no module.
class OtherPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "oxa-motion.milvor2.test.Other/1.0")

public:
    ~OtherPlugin() override { recordCall("Other|destroyed"); }
};

#include "othermodule.moc"
