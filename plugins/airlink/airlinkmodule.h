#ifndef MILVOR2_AIRLINKMODULE_H
#define MILVOR2_AIRLINKMODULE_H

// The airlink plugin: one entry, "OXA &Radio info" in "&Settings", that
// opens the radio information dialog. Offered in observer mode too.

#include "modulebase.h"

class AirlinkModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)

public:
    QString moduleName() override;
    QString moduleVersion() override;

protected:
    void buildGui() override;
};

#endif
