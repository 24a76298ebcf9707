/*
 * Creates a dialog that is never shown and the menu action that starts a static reflex scan.
 * Triggering the action runs update_and_exec, which only emits sigStartReflexScan. Every changed()
 * of the action runs updateMenuAction. That slot asks the controller for the lock state, the
 * camera count and each camera's two reflex suppression flags, then sets the action's enabled
 * state and a status tip that explains it.
 */
#include "startreflexscanwidget.h"

#include "controllercount.h"
#include "backendversions.h"
#include "iomanager.h"

#include <QAction>
#include <QLabel>

#include <cstring>

StartReflexScanWidget::StartReflexScanWidget(IOManager *ioManager, BackendVersions *backendVersions, QWidget *parent)
    : QDialog(parent), m_io(ioManager), m_versions(backendVersions)
{
    setObjectName(QStringLiteral("StartReflexScanWidgetClass"));
    setWindowTitle(QStringLiteral("StartreflexScanWidget"));
    resize(235, 62);
    auto label = new QLabel(QStringLiteral("This widget is never visible"), this);
    label->setObjectName(QStringLiteral("label"));
    label->move(20, 20);

    m_action = new QAction(tr("&Start Static Reflex Scan for all enabled cameras"), this);
    m_action->setStatusTip(tr("Start static reflex scan for all enabled cameras"));
    m_action->setWhatsThis(tr("Start static reflex scan for all enabled cameras"));
    connect(m_action, &QAction::triggered, this, &StartReflexScanWidget::update_and_exec);
    connect(m_action, &QAction::changed, this, &StartReflexScanWidget::updateMenuAction);
}

StartReflexScanWidget::~StartReflexScanWidget()
{
    // The host's menu may still refer to the action until the event loop
    // runs again.
    m_action->setParent(nullptr);
    // setParent(nullptr) stops the widget's QObject parent from deleting the action at once.
    // deleteLater then frees it on a later pass of the event loop.
    m_action->deleteLater();
}

int StartReflexScanWidget::update_and_exec()
{
    emit sigStartReflexScan();
    return 0;
}

bool StartReflexScanWidget::isConfigurationLocked()
{
    // With no versions, or a protocol older than 1.9, the configuration counts as unlocked and the
    // controller is not asked.
    if (!m_versions || m_versions->protocolVersion < VersionTriple(1, 9, -1))
        return false;
    char value[IOManager::TextSize] = "";
    // The configuration is locked only when the read succeeds and the reply is exactly "no". A
    // read error counts as unlocked.
    return m_io->getString(value, "config is_changeable") == 0 && std::strcmp(value, "no") == 0;
}

bool StartReflexScanWidget::answersYes(const char *format, int camera)
{
    char value[IOManager::TextSize] = "";
    // Returns true only when the read succeeds and the reply is exactly "yes". Errors and any
    // other text count as no.
    return m_io->getString(value, format, camera) == 0 && std::strcmp(value, "yes") == 0;
}

void StartReflexScanWidget::updateMenuAction()
{
    // Its own changes to the action must not run it again.
    disconnect(m_action, &QAction::changed, this, &StartReflexScanWidget::updateMenuAction);
    // The action is disabled first, so every branch leaves it off unless a suitable camera is
    // found below.
    m_action->setEnabled(false);
    int cameras = 0;
    if (isConfigurationLocked()) {
        m_action->setStatusTip(tr("Function is not available due to locked configuration. Unlock by using Milvor2 -> "
                                  "Configurations."));
    } else if (getCount(m_io, &cameras, CountLimit::Cameras, "camera number_of_cameras") != 0) {
        m_action->setStatusTip(tr("Error while receiving number of cameras"));
    } else {
        bool found = false;
        // The loop stops at the first camera that answers "yes" to both questions. A camera count
        // of 0 leaves found false, so the action stays disabled.
        for (int c = 1; c <= cameras && !found; ++c)
            found = answersYes("camera has_static_reflex_skip c%02d", c) && answersYes("camera static_reflex_skip c%02d", c);
        if (found) {
            m_action->setEnabled(true);
            m_action->setStatusTip(tr("Start static reflex scan for all enabled cameras"));
        } else {
            m_action->setStatusTip(tr("There is no camera with enabled static reflex supression. Enable this option "
                                      "using Settings -> Cameras."));
        }
    }
    connect(m_action, &QAction::changed, this, &StartReflexScanWidget::updateMenuAction);
}

#include "moc_startreflexscanwidget.cpp"
