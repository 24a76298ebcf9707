/*
 * Registers the plugin's menu entries and, at start-up, schedules what the update wizard shows
 * first. buildGui creates the what's new dialog first, because the wizard receives it, then
 * (outside observer mode) the wizard, and arms timers on the wizard. controllersUpToDate and
 * UpdateInventory decide which timer is armed, and checkControllerNetwork decides whether the
 * fallback-address warning follows. aboutToShutdown removes the wizard's bus registration and
 * releases the shared inventory.
 */
#include "moxupdatemodule.h"

#include "backendversions.h"
#include "iomanager.h"
#include "menuorders.h"
#include "moxupdatetexts.h"
#include "moxupdatewizard.h"
#include "newfeaturedialog.h"
#include "updateinventory.h"

#include <QAction>
#include <QPointer>
#include <QTimer>

void MoxUpdateModule::buildGui()
{
    // versions() yields a const pointer, while the dialog, the wizard and the inventory take a
    // non-const one.
    BackendVersions *versions = const_cast<BackendVersions *>(this->versions());
    m_newFeatureDialog = new NewFeatureDialog(parentWidget(), versions);
    QAction *whatsNew = newAction(tr("Wh&at's New?"));
    whatsNew->setStatusTip(tr("Get to know new features for the current version"));
    whatsNew->setWhatsThis(tr("Get to know new features for the current version"));
    connect(whatsNew, &QAction::triggered, m_newFeatureDialog, &NewFeatureDialog::update_and_exec);
    addEntry(whatsNew, 730, tr("&About"), MenuOrder::About, m_newFeatureDialog, true);
    // Observer mode stops here, so m_wizard stays null and no start-up timers are armed.
    if (observerMode())
        return;

    m_wizard = new MoxUpdateWizard(io(), parentWidget(), versions, moduleVersion(), m_newFeatureDialog);
    QAction *update = newAction(tr("&Controller update"));
    update->setStatusTip(tr("Open the assistant for Controller updates"));
    update->setWhatsThis(tr("The assistant for Controller updates"));
    connect(update, &QAction::triggered, m_wizard, &MoxUpdateWizard::update_and_exec);
    addEntry(update, 110, tr("&Tools"), MenuOrder::Tools, m_wizard, false);

    UpdateInventory *inventory = UpdateInventory::instance(io(), MoxProgramFolder::path(), versions);
    // Only when both the controllers and the cameras are current does start-up skip the assistant
    // and at most show the what's new dialog.
    if (controllersUpToDate() && inventory->camerasUpToDate()) {
        // The timers use m_wizard as their context, so Qt drops them if the wizard is destroyed
        // first.
        QTimer::singleShot(500, m_wizard, &MoxUpdateWizard::on_timer_show_new_feature);
    } else {
        QTimer::singleShot(500, m_wizard, &MoxUpdateWizard::onTimer);
        // The warning is queued 100 ms after the assistant's first attempt to open.
        if (!checkControllerNetwork())
            QTimer::singleShot(600, m_wizard, &MoxUpdateWizard::onDisplayMsgNoValidIp);
    }
}

void MoxUpdateModule::aboutToShutdown()
{
    // Observer mode builds no wizard.
    if (m_wizard)
        m_wizard->unregisterFromBus();
    // The inventory is released after the wizard stops listening on the bus and before the base
    // class shuts down.
    UpdateInventory::release();
    ModuleBase::aboutToShutdown();
}

bool MoxUpdateModule::controllersUpToDate()
{
    const BackendVersions *versions = this->versions();
    UpdateInventory *inventory =
        UpdateInventory::instance(io(), MoxProgramFolder::path(), const_cast<BackendVersions *>(versions));
    // When the inventory knows no images, there is nothing to install, so the controllers count as
    // current.
    if (inventory->images().isEmpty())
        return true;
    if (versions && versions->model == QLatin1String("ZENTIQ") && versions->systemVersion >= VersionTriple(2, 7, 0)
        && versions->systemVersion < VersionTriple(2, 8, 1))
        return true;
    return inventory->isUpToDate(true);
}

bool MoxUpdateModule::checkControllerNetwork()
{
    char net[IOManager::TextSize] = {0};
    // If "system net" cannot be read, this is not treated as a network problem, and the check
    // passes.
    if (io()->getString(net, "system net") != 0)
        return true;
    if (qstrcmp(net, "dhcp") != 0)
        return true;
    char address[IOManager::TextSize] = {0};
    io()->controllerIpAddress(address);
    // Forces termination in case controllerIpAddress filled the whole buffer.
    address[IOManager::TextSize - 1] = '\0';
    return !MoxUpdateTexts::isDhcpFallbackAddress(QByteArray(address));
}

#include "moc_moxupdatemodule.cpp"
