#ifndef MILVOR2_CONFIGURATIONSMODULE_H
#define MILVOR2_CONFIGURATIONSMODULE_H

#include "modulebase.h"

#include <QPointer>

class ChangeConfigurationDlg;

// The configurations plugin: "&Configurations" in "&Milvor2" opens the
// configurations dialog, from which everything else of the plugin is
// reached. No entry in observer mode.
class ConfigurationsModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    ConfigurationsModule();

    void aboutToShutdown() override;
    QString moduleName() override;
    QString moduleVersion() override;

protected:
    void buildGui() override;

private:
    // Gone after releaseModuleGui, which deletes it with the entry.
    QPointer<ChangeConfigurationDlg> m_dialog;
};

#endif
