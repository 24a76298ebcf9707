#include "addinertialsensordlg.h"

#include "inertialsettingsdlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

AddInertialSensorDlg::AddInertialSensorDlg(IOManager *ioManager, InertialSettingsDlg *parent,
                                           BackendVersions *backendVersions)
    : QDialog(parent), ioManager(ioManager), backendVersions(backendVersions)
{
    setObjectName(QStringLiteral("AddSenorDialog"));
    setWindowTitle(tr("Add Sensor(s)"));
    setWhatsThis(tr("Adds sensors to your system"));
    setWindowModality(Qt::ApplicationModal);
    resize(670, 358);
    setMinimumSize(400, 300);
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

int AddInertialSensorDlg::update_and_exec()
{
    return exec();
}
