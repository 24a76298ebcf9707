#ifndef MILVOR2_INERTIALCALIBRATIONDLG_H
#define MILVOR2_INERTIALCALIBRATIONDLG_H

// The gyro calibration of the inertial sensors of active hybrid bodies. The
// calibration run comes with the calibration issue; this form opens and
// closes.

#include <QDialog>

struct BackendVersions;
class IOManager;

class InertialCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    InertialCalibrationDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);

public slots:
    int update_and_exec();

private:
    IOManager *ioManager;
    BackendVersions *backendVersions;
};

#endif
