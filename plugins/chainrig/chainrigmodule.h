#ifndef MILVOR2_CHAINRIGMODULE_H
#define MILVOR2_CHAINRIGMODULE_H

// The chainrig plugin: one entry, "&Cascaded System" in "&Settings", that
// opens the cascaded system dialog. The compact model has no cascade: the
// module then offers nothing and the host does not keep it.

#include "modulebase.h"

#include <QPointer>

class CascadedSettingsDlg;

class ChainrigModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)

public:
    QString moduleName() override;
    QString moduleVersion() override;

protected:
    void buildGui() override;

private:
    // The entry's widget; deleted by the base in releaseModuleGui.
    QPointer<CascadedSettingsDlg> m_dialog;
};

#endif
