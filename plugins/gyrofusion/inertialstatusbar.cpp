#include "inertialstatusbar.h"

#include "gyrofusionresources.h"
#include "sensorbars.h"

#include <QToolButton>

InertialStatusBar::InertialStatusBar(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions)
    : QToolBar(parent), ioManager(ioManager), backendVersions(backendVersions)
{
    initGyrofusionResources();
    setWindowTitle(tr("OXA InertialSensor Status"));
    setObjectName(QStringLiteral("InertialStatusBar"));
    setWhatsThis(tr("Displays whether OXA InertialSensor is available and the warming up status"));
    pushButton_startWarmup = new QToolButton(this);
    pushButton_startWarmup->setObjectName(QStringLiteral("pushButton_startWarmup"));
    pushButton_startWarmup->setIcon(QIcon(QStringLiteral(":/images/icons/inertial_en.png")));
    pushButton_startWarmup->setText(tr("Warmup start"));
    pushButton_startWarmup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pushButton_startWarmup->setMaximumHeight(22);
    pushButton_startWarmup->setEnabled(false);
    addWidget(pushButton_startWarmup);
    progressBar = new TemperatureBar(this);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setMaximumHeight(22);
    progressBar->setMaximumWidth(200);
    progressBar->setFormat(QString());
    progressAction = addWidget(progressBar);
    progressAction->setVisible(false);
    setVisible(true);
}

void InertialStatusBar::stop_timers()
{
}
