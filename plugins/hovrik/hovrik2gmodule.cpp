/*
 * Provides the hovrik plugin's menu entries and dock. The constructor registers the module's meta
 * types and asks for the GUI to be built again after a release. buildGui creates the settings
 * dialog and its action, except in observer mode, and puts the readout inside the dock, whose own
 * toggle action serves as the display entry. aboutToShutdown lets the readout end its registration
 * before the base class shuts down.
 */
#include "hovrik2gmodule.h"

#include "hovrikreadout.h"
#include "hovriksettingsdlg.h"
#include "menuorders.h"

#include <QAction>
#include <QDockWidget>

namespace {
// Sort positions of the two entries within their menus.
const int PositionInSettingsMenu = 651;
const int PositionInDisplayMenu = 6501;
}

Hovrik2GModule::Hovrik2GModule()
{
    registerModuleMetaTypes();
    // A later menuEntries builds a new dialog and display.
    buildAgainAfterRelease();
}

QString Hovrik2GModule::moduleName()
{
    return tr("GUI Hovrik");
}

QString Hovrik2GModule::moduleVersion()
{
    // Gives "v2.4.2".
    return QStringLiteral("v%1.%2.%3").arg(2).arg(4).arg(2);
}

void Hovrik2GModule::buildGui()
{
    // The dialogs take the versions as the host handed them.
    BackendVersions *backendVersions = const_cast<BackendVersions *>(versions());
    if (!observerMode()) {
        HovrikSettingsDlg *dialog = new HovrikSettingsDlg(io(), parentWidget(), backendVersions);
        QAction *open = newAction(tr("&Hovrik"));
        open->setParent(this);
        open->setStatusTip(tr("Open the Hovrik settings dialog"));
        open->setWhatsThis(tr("Change the Hovrik settings"));
        connect(open, &QAction::triggered, dialog, &HovrikSettingsDlg::update_and_exec);
        addEntry(open, PositionInSettingsMenu, tr("&Settings"), MenuOrder::Settings, dialog, false);
    }

    HovrikReadout *display = new HovrikReadout(io(), parentWidget(), backendVersions);
    m_dock = new QDockWidget(tr("Hovrik Display"), parentWidget());
    m_dock->setWidget(display);
    QAction *toggle = m_dock->toggleViewAction();
    toggle->setText(tr("&Hovrik"));
    toggle->setStatusTip(tr("Show the Hovrik tracking data"));
    toggle->setWhatsThis(tr("Show the Hovrik tracking data"));
    addEntry(toggle, PositionInDisplayMenu, tr("&Display"), MenuOrder::Display, m_dock, true);
}

void Hovrik2GModule::aboutToShutdown()
{
    // m_dock is a QPointer, so it is null once the dock has been deleted.
    if (m_dock)
        if (HovrikReadout *display = m_dock->findChild<HovrikReadout *>())
            display->prepareShutdown();
    ModuleBase::aboutToShutdown();
}

#include "moc_hovrik2gmodule.cpp"
