#ifndef MILVOR2_RIGIDLEARNMODULE_H
#define MILVOR2_RIGIDLEARNMODULE_H

#include "modulebase.h"

#include <QPointer>

class BodyCalibrationDlg;

// The body calibration plugin: "&Body" (F6) in the "&Calibration" menu opens
// the body calibration dialog; other modules open it by message through the
// dialog's receiver "RigidlearnModule". Offers nothing in observer mode.
class RigidlearnModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    void aboutToShutdown() override;
    QString moduleName() override;
    QString moduleVersion() override;

protected:
    void buildGui() override;

private:
    QPointer<BodyCalibrationDlg> m_dialog;
};

#endif
