#ifndef MILVOR2_TRACKINGMODULE_H
#define MILVOR2_TRACKINGMODULE_H

// The tracking plugin: "&Tracking" (the tracking settings) and "&Body
// administration" (F8) in the "&Settings" menu, both unusable while
// measuring. The dialogs are built with the entries and deleted when the
// host releases the module's user interface; the body administration's bus
// receiver is taken off the bus when the program shuts down.

#include "modulebase.h"

#include <QPointer>

class BodyAdministrationDlg;
class TrackingDlg;

class TrackingSettingBodyAdminModule : public ModuleBase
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
    QPointer<TrackingDlg> trackingDialog;
    QPointer<BodyAdministrationDlg> bodyAdministrationDialog;
};

#endif
