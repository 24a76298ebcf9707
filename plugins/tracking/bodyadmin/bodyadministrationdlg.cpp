/*
 * Hosts one administration tab per body type, always the standard and Hovrik tabs plus up to two
 * more as adminTabsFor reports for the backend, and buttons that act on the body selected in the
 * current tab. Tabs report selections through selection_changed; the dialog stores the type and id
 * and re-evaluates each button from the tab's abilities. Calibration, adjustment and hybrid
 * calibration hide the dialog and send an open text to another bus module, and a "reopen" message
 * runs the dialog again. A locked configuration disables the four buttons and shows a lock icon;
 * calibration and adjustment also stay off until their modules announce themselves.
 */
#include "bodyadministrationdlg.h"

#include "backendversions.h"
#include "bodyadminmessagereceiver.h"
#include "bodyadmintexts.h"
#include "busnames.h"
#include "digisenseadministration.h"
#include "filterdialog.h"
#include "hovrikadministration.h"
#include "iomanager.h"
#include "mtadministration.h"
#include "standardadministration.h"
#include "trackingsupport.h"
#include "ui_bodyadministrationdlg.h"

#include <QKeyEvent>
#include <QLayout>

// The pictures of the dialogs live in this static library; the linker keeps it only
// when something names its initialiser.
static void initBodyAdminPictures()
{
    Q_INIT_RESOURCE(trackingpictures);
}

BodyAdministrationDlg::BodyAdministrationDlg(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), parentWidget(parent), ui(new Ui::BodyAdminDialog), ioManager(io), backendVersions(versions)
{
    initBodyAdminPictures();
    ui->setupUi(this);
    // The designer's minimum width becomes the floor that event() never goes below.
    floorWidth = minimumWidth();
    lockIcon = QIcon(QStringLiteral(":/lock.png"));

    const AdminTabSet extra = adminTabsFor(*versions);
    tabs.insert(StandardTab, new StandardAdministration(io, this, versions));
    tabs.insert(HovrikTab, new HovrikAdministration(io, this, versions));
    if (extra.vidavododivOdavs)
        tabs.insert(VidavododivOdavTab, new MtAdministration(io, this, versions));
    if (extra.hands)
        tabs.insert(HandsTab, new DigisenseAdministration(io, this, versions));

    // Tabs must exist before registerMessageReceiver, which connects each of them to configuration
    // changes.
    update_config_locked();
    registerMessageReceiver();

    // The form's placeholder pages are removed and deleted before the real tabs are added.
    while (ui->tabWidget->count() > 0) {
        QWidget *placeholder = ui->tabWidget->widget(0);
        ui->tabWidget->removeTab(0);
        delete placeholder;
    }
    // Pages are added in the container's iteration order; tabOnPage maps a page index back to a
    // tab through that same order.
    for (BodyTypeAdministrationTab *tab : tabs) {
        connect(tab, &BodyTypeAdministrationTab::selection_changed, this,
                &BodyAdministrationDlg::onAdminTabWidget_selectionChanged);
        ui->tabWidget->addTab(tab, tab->tabTitle());
    }
    // Both buttons stay off until the corresponding module's announcement arrives through the
    // receiver.
    calibrationAvailable = adjustmentAvailable = false;
}

BodyAdministrationDlg::~BodyAdministrationDlg()
{
    delete ui;
}

bool BodyAdministrationDlg::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // The dialog's fixed minimum width keeps its layout from widening it:
    // follow what the body tables need, so that no column is cut off.
    if (event->type() == QEvent::LayoutRequest && layout()) {
        // For example, a floor of 600 and a layout needing 720 give 720; a layout needing 500
        // gives 600.
        const int wanted = qMax(floorWidth, layout()->totalMinimumSize().width());
        if (wanted != minimumWidth())
            setMinimumWidth(wanted);
    }
    return handled;
}

void BodyAdministrationDlg::registerMessageReceiver()
{
    // The dialog is the receiver's parent, and the same receiver listens on two bus targets.
    messageReceiver = new BodyAdminMessageReceiver(this);
    ioManager->registerReceiver(BusTarget::GlobalEvent, messageReceiver);
    ioManager->registerReceiver(BusTarget::BodyAdministrationModule, messageReceiver);
    // Queued: the dialog runs modally again only after the bus call that
    // brought "reopen" has returned.
    connect(messageReceiver, &BodyAdminMessageReceiver::dialogReopen, this, &BodyAdministrationDlg::onReceiveReopen,
            Qt::QueuedConnection);
    connect(messageReceiver, &BodyAdminMessageReceiver::RigidlearnAvailable, this,
            &BodyAdministrationDlg::onReceiveRigidlearnAvailable);
    connect(messageReceiver, &BodyAdminMessageReceiver::BodyAdjustmentAvailable, this,
            &BodyAdministrationDlg::onReceiveBodyAdjustmentAvailable);
    connect(messageReceiver, &BodyAdminMessageReceiver::activeConfigurationChanged, this,
            &BodyAdministrationDlg::update_config_locked);
    for (BodyTypeAdministrationTab *tab : tabs)
        connect(messageReceiver, &BodyAdminMessageReceiver::activeConfigurationChanged, tab,
                &BodyTypeAdministrationTab::ON_activeConfigurationChanged);
}

void BodyAdministrationDlg::unregisterMessageReceiver()
{
    ioManager->unregisterReceiver(BusTarget::BodyAdministrationModule, messageReceiver);
    ioManager->unregisterReceiver(BusTarget::GlobalEvent, messageReceiver);
}

bool BodyAdministrationDlg::isConfigLocked()
{
    // Before protocol 1.9 the configuration is never locked. After that it is locked only when
    // "config is_changeable" is read and answers exactly "no".
    if (!tracking::protocolAtLeast(backendVersions, 1, 9))
        return false;
    char reply[IOManager::TextSize] = "";
    return ioManager->getString(reply, "config is_changeable") == 0 && qstrcmp(reply, "no") == 0;
}

void BodyAdministrationDlg::update_config_locked()
{
    configLocked = isConfigLocked();
    for (BodyTypeAdministrationTab *tab : tabs)
        tab->setConfigLocked(configLocked);
}

BodyTypeAdministrationTab *BodyAdministrationDlg::tabOnPage(int page) const
{
    // A page outside the range gives nullptr.
    return tabs.values().value(page, nullptr);
}

BodyTypeAdministrationTab *BodyAdministrationDlg::currentTab() const
{
    return tabOnPage(currentTabIndex);
}

int BodyAdministrationDlg::update_and_exec()
{
    update_config_locked();
    QPushButton *const buttons[] = {ui->pushButton_body_adjustment, ui->pushButton_calibration,
                                    ui->pushButton_filter, ui->pushButton_hybridCalibration};
    // The lock icon replaces the parent's icon; without a parent an empty icon is used.
    setWindowIcon(configLocked ? lockIcon : (parentWidget ? parentWidget->windowIcon() : QIcon()));
    for (QPushButton *button : buttons)
        button->setEnabled(!configLocked);
    // Multi-user state is read only for models other than ZENTIQ with a Hovrik tab present;
    // otherwise multiUserActive keeps its previous value.
    if (backendVersions->model != QLatin1String("ZENTIQ"))
        if (auto *hovrik = qobject_cast<HovrikAdministration *>(tabs.value(HovrikTab)))
            multiUserActive = hovrik->isMultiUserActive();
    // These availability checks run after the lock check, so they can only turn buttons further
    // off.
    if (!calibrationAvailable)
        ui->pushButton_calibration->setEnabled(false);
    if (!adjustmentAvailable || multiUserActive)
        ui->pushButton_body_adjustment->setEnabled(false);
    if (BodyTypeAdministrationTab *tab = currentTab())
        tab->update_tab();
    update_body_filter_button();
    update_body_hybridCalibration_button();
    return exec();
}

void BodyAdministrationDlg::update_calibration_button()
{
    if (calibrationAvailable && currentTab())
        ui->pushButton_calibration->setEnabled(currentTab()->canCalibrate());
}

void BodyAdministrationDlg::update_body_adjustment_button()
{
    if (adjustmentAvailable && !multiUserActive && currentTab())
        ui->pushButton_body_adjustment->setEnabled(currentTab()->canAdjust());
}

void BodyAdministrationDlg::update_body_filter_button()
{
    if (currentTab())
        ui->pushButton_filter->setEnabled(currentTab()->canOpenFilter());
}

void BodyAdministrationDlg::update_body_hybridCalibration_button()
{
    if (currentTab())
        ui->pushButton_hybridCalibration->setEnabled(currentTab()->canHybridCalibrate());
}

void BodyAdministrationDlg::onAdminTabWidget_selectionChanged(QString btype, int bid)
{
    // Kept for the button handlers; a negative body id makes them do nothing.
    selectedType = btype;
    selectedBody = bid;
    update_calibration_button();
    update_body_adjustment_button();
    update_body_filter_button();
    update_body_hybridCalibration_button();
}

void BodyAdministrationDlg::on_tabWidget_currentChanged(int index)
{
    // Adding the pages at construction changes the current page too.
    if (!isVisible())
        return;
    // Only updated while visible, so pages added during construction leave the index as it was.
    currentTabIndex = index;
    if (BodyTypeAdministrationTab *tab = currentTab())
        tab->update_tab();
    update_calibration_button();
    update_body_adjustment_button();
    update_body_hybridCalibration_button();
    update_body_filter_button();
}

void BodyAdministrationDlg::handOver(const char *target, const QString &text)
{
    // The text goes out with this module as sender.
    hide();
    ioManager->sendMessage(target, BusTarget::BodyAdministrationModule, BusType::Ordinary, text.toLatin1().constData());
}

void BodyAdministrationDlg::on_pushButton_calibration_clicked()
{
    if (selectedBody < 0)
        return;
    handOver(BusTarget::RigidlearnModule, openRigidlearnText(selectedType, selectedBody));
}

void BodyAdministrationDlg::on_pushButton_body_adjustment_clicked()
{
    if (selectedBody < 0 || !currentTab())
        return;
    handOver(BusTarget::BodyAdjustmentModule,
             openBodyAdjustmentText(selectedType, selectedBody, currentTab()->calibrationText(selectedType, selectedBody)));
}

void BodyAdministrationDlg::on_pushButton_hybridCalibration_clicked()
{
    if (selectedBody < 0 || !currentTab())
        return;
    handOver(BusTarget::HybridBodyCalibration,
             openHybridBodyCalibrationText(selectedType, selectedBody,
                                           currentTab()->calibrationText(selectedType, selectedBody)));
}

void BodyAdministrationDlg::onReceiveReopen()
{
    if (BodyTypeAdministrationTab *tab = currentTab())
        tab->update_tab();
    // The current tab is refreshed before the dialog runs modally again.
    exec();
}

int BodyAdministrationDlg::filterBodyIndex(int page)
{
    // Only pages 0 and 1 pass a body row to the filter: page 0 maps to the standard tab and page 1
    // to the Hovrik tab. Other pages get -1.
    if (page == 0 || page == 1)
        if (BodyTypeAdministrationTab *tab = tabs.value(page == 0 ? StandardTab : HovrikTab))
            return tab->currentRow();
    return -1;
}

void BodyAdministrationDlg::on_pushButton_filter_clicked()
{
    // The filter dialog runs modally on the stack, and the current tab is refreshed after it
    // closes.
    FilterDialog filter(ioManager, this, backendVersions);
    filter.update_and_exec(currentTabIndex, filterBodyIndex(currentTabIndex));
    if (BodyTypeAdministrationTab *tab = currentTab())
        tab->update_tab();
}

void BodyAdministrationDlg::on_pushButton_exit_clicked()
{
    accept();
}

// Escape and the window's close button end the dialog as Exit does.
void BodyAdministrationDlg::reject()
{
    accept();
}

void BodyAdministrationDlg::onReceiveRigidlearnAvailable()
{
    // Takes effect at the next update_and_exec or selection change.
    calibrationAvailable = true;
}

void BodyAdministrationDlg::onReceiveBodyAdjustmentAvailable()
{
    adjustmentAvailable = true;
}

void BodyAdministrationDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8 && ui->tabWidget->count() > 0) {
        // F8 cycles through the pages, wrapping from the last to the first: with 4 pages, index 3
        // becomes 0. Other keys, Escape included, go to QDialog.
        ui->tabWidget->setCurrentIndex((ui->tabWidget->currentIndex() + 1) % ui->tabWidget->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "moc_bodyadministrationdlg.cpp"
