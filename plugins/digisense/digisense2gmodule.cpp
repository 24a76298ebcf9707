/*
 * Plugs the finger tracking GUI into the host window. buildGui returns at once when no backend
 * versions are known or the model string matches the one compared there. Otherwise, outside
 * observer mode, it creates the administration dialog and two menu actions that open it on its
 * settings page or on its custom calibration page. It then adds a dock holding the readout, with a
 * toggle in the display menu. Both objects are held through QPointer, so aboutToShutdown can test
 * the dock before asking its readout to save preferences, and only then runs the base shutdown.
 */
#include "digisense2gmodule.h"

#include "backendversions.h"
#include "digisenseadministrationdlg.h"
#include "digisensereadout.h"
#include "menuorders.h"

#include <QAction>
#include <QDockWidget>
#include <QKeySequence>

namespace {
// Ranks handed to addEntry, one for each menu this module adds an entry to.
const int PositionInSettingsMenu = 621;
const int PositionInCalibrationMenu = 721;
const int PositionInDisplayMenu = 6201;
}

Digisense2GModule::Digisense2GModule()
{
    // This runs in the constructor, so the metatypes are registered before buildGui creates any
    // dialog or readout.
    registerModuleMetaTypes();
}

QString Digisense2GModule::moduleName()
{
    return tr("GUI Digisense");
}

QString Digisense2GModule::moduleVersion()
{
    // Yields "v2.2.3". buildGui passes the same string to the readout.
    return QStringLiteral("v%1.%2.%3").arg(2).arg(2).arg(3);
}

void Digisense2GModule::buildGui()
{
    // In both early-return cases m_dialog and m_dock stay null, and aboutToShutdown copes with
    // that.
    if (!versions() || versions()->model == QLatin1String("ZENTIQ"))
        return;
    // The dialog and the readout take a non-const pointer, while versions() hands out a const one.
    BackendVersions *backend = const_cast<BackendVersions *>(versions());
    // In observer mode only the display dock is built, so neither administration entry exists.
    if (!observerMode()) {
        m_dialog = new DigisenseAdministrationDlg(io(), parentWidget(), backend);
        QAction *settings = newAction(tr("D&igisense"));
        settings->setShortcut(QKeySequence(tr("F4")));
        settings->setStatusTip(tr("Open the Digisense administration"));
        settings->setWhatsThis(tr("Open the Digisense administration"));
        connect(settings, &QAction::triggered, m_dialog.data(),
                &DigisenseAdministrationDlg::update_and_exec_page_settings);
        addEntry(settings, PositionInSettingsMenu, tr("&Settings"), MenuOrder::Settings, m_dialog.data(), false);

        QAction *calibration = newAction(tr("D&igisense"));
        calibration->setStatusTip(tr("Perform the Digisense calibration"));
        calibration->setWhatsThis(tr("Perform the Digisense calibration"));
        connect(calibration, &QAction::triggered, m_dialog.data(),
                &DigisenseAdministrationDlg::update_and_exec_page_calibration);
        addEntry(calibration, PositionInCalibrationMenu, tr("&Calibration"), MenuOrder::Calibration, nullptr, false);
    }
    DigisenseReadout *display = new DigisenseReadout(io(), parentWidget(), backend, moduleVersion());
    m_dock = new QDockWidget(tr("Digisense Display"), parentWidget());
    m_dock->setWidget(display);
    // The dock's own toggle action is reused, so its checked state follows the dock's visibility.
    QAction *toggle = m_dock->toggleViewAction();
    toggle->setText(tr("D&igisense"));
    toggle->setStatusTip(tr("Show the Digisense tracking data"));
    toggle->setWhatsThis(tr("Show the Digisense tracking data"));
    addEntry(toggle, PositionInDisplayMenu, tr("&Display"), MenuOrder::Display, m_dock, true);
}

void Digisense2GModule::aboutToShutdown()
{
    // m_dock is null after an early return in buildGui. findChild finds the readout because
    // setWidget made it a descendant of the dock.
    if (m_dock)
        if (DigisenseReadout *display = m_dock->findChild<DigisenseReadout *>())
            display->savePreferences();
    ModuleBase::aboutToShutdown();
}

#include "moc_digisense2gmodule.cpp"
