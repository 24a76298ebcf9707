#include "inertialcalibrationdlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

InertialCalibrationDlg::InertialCalibrationDlg(IOManager *ioManager, QWidget *parent,
                                               BackendVersions *backendVersions)
    : QDialog(parent), ioManager(ioManager), backendVersions(backendVersions)
{
    setObjectName(QStringLiteral("InertialCalibrationDialog"));
    setWindowTitle(tr("Inertial Sensor Calibration"));
    resize(860, 410);
    setMinimumSize(520, 350);
    setSizeGripEnabled(true);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->addStretch();
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *exit = new QPushButton(tr("E&xit"), this);
    exit->setObjectName(QStringLiteral("pushButton_exit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
}

int InertialCalibrationDlg::update_and_exec()
{
    return exec();
}
