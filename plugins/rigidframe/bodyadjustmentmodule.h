#ifndef MILVOR2_BODYADJUSTMENTMODULE_H
#define MILVOR2_BODYADJUSTMENTMODULE_H

#include "modulebase.h"

#include <QPointer>

class BodyAdjustmentDialog;

// The body adjustment plugin: "Body &adjustment" in "&Calibration" opens the
// body adjustment dialog; the dialog's receiver lets the body administration
// open it for one body.
class BodyAdjustmentModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    BodyAdjustmentModule();

    void aboutToShutdown() override;
    QString moduleName() override;
    QString moduleVersion() override;

protected:
    void buildGui() override;

private:
    // Gone after releaseModuleGui, which deletes it with the entry.
    QPointer<BodyAdjustmentDialog> m_dialog;
};

#endif
