#ifndef MILVOR2_ADDINERTIALSENSORDLG_H
#define MILVOR2_ADDINERTIALSENSORDLG_H

// The add-sensor dialog of the inertial settings: scans for new sensors and
// adds the chosen ones. The scan itself comes with the sensor commands; this
// form shows the dialog and closes again.

#include <QDialog>

struct BackendVersions;
class IOManager;
class InertialSettingsDlg;

class AddInertialSensorDlg : public QDialog
{
    Q_OBJECT
public:
    AddInertialSensorDlg(IOManager *ioManager, InertialSettingsDlg *parent, BackendVersions *backendVersions);

public slots:
    int update_and_exec();

private:
    IOManager *ioManager;
    BackendVersions *backendVersions;
};

#endif
