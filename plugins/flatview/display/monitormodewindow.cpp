#include "monitormodewindow.h"

#include "cameranode.h"
#include "monitormodewidget.h"

#include <QLabel>
#include <QVBoxLayout>

MonitorModeDockWidget::MonitorModeDockWidget(const QString &title, QWidget *parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
}

MonitorModeWindow::MonitorModeWindow(IOManager *ioManager, MonitorModeDockWidget *dock, BackendVersions *,
                                     int windowId, MonitorModeMaster *master, int maxCamerasPerTab,
                                     bool openGlMonitorMode, QTimeLine *timeLine)
    : QWidget(dock), m_windowId(windowId), m_master(master), m_maxCamerasPerTab(maxCamerasPerTab)
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 9, 11, 11);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("label_info"));
    m_info->setFixedHeight(20); // a text appearing must not resize the view
    layout->addWidget(m_info);
    m_view = new MonitorModeWidget(ioManager, this, master, windowId, openGlMonitorMode, timeLine);
    m_view->setWhatsThis(tr("This window shows visible markers for each camera."));
    layout->addWidget(m_view);
}

bool MonitorModeWindow::isShowingOneCamera() const
{
    return m_view->isShowingOneCamera();
}

void MonitorModeWindow::showOnlyCamera(CameraNode *node)
{
    if (!node)
        return;
    m_view->toggleOneCamera(node);
    if (m_view->isShowingOneCamera())
        m_info->setText(QStringLiteral("showing only camera c%1").arg(node->cameraIndex() + 1, 2, 10, QLatin1Char('0')));
    else
        m_info->clear();
}

QString MonitorModeWindow::infoText() const
{
    return m_info->text();
}
