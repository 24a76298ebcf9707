/*
 * Camera settings dialog with two layouts, chosen once at construction: a compact one for one
 * backend model, where a single set of controls stands for all cameras, and a table one. In the
 * table layout, a change-tracking item model holds one row per camera, shared by an overview tab
 * and one CameraWdg page per camera. Each update_and_exec rereads the settings, compact ones from
 * camera 1 and table ones by rebuilding every row and page with change tracking switched on at the
 * end, then applies the configuration lock. OK checks the modulated flash, hides the dialog and
 * writes only what differs from the reading: compact values against stored initial values, table
 * cells by the model's change flags. A message receiver registered at construction supplies
 * whether dynamic reflex suppression is shown, which takes effect at the next reading.
 */
#include "camerasettingsdlg.h"
#include "controllercount.h"
#include "ui_camerasettingsdialog.h"

#include "backendversions.h"
#include "busnames.h"
#include "cameracolumns.h"
#include "camerarow.h"
#include "camerasettingsmessagereceiver.h"
#include "camerasettingstexts.h"
#include "camerawdg.h"
#include "changetrackingstandarditemmodel.h"
#include "iomanager.h"
#include "overviewwdg.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>

#include <algorithm>
#include <cstring>

// The lock picture lives in this static library; the plugin that links it
// registers it here.
static void initDialogPictures()
{
    // Runs before the constructor loads ":/lock.png" from this resource.
    Q_INIT_RESOURCE(dialogpictures);
}

namespace {

// Compared with string replies; only this exact text counts as yes.
const char Yes[] = "yes";
// The same name both registers and unregisters the receiver with the connection.
const char ReceiverName[] = "CameraSettingsModule";

}

// The layout is fixed for the dialog's life: compact when versions are given and the model equals
// the compared name, otherwise the table layout. The receiver is registered first, so its flag can
// arrive before the first opening.
CameraSettingsDlg::CameraSettingsDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::CameraSettingsDialog), m_ioManager(ioManager),
      m_backendVersions(backendVersions), m_parentWidget(parent)
{
    initDialogPictures();
    ui->setupUi(this);
    setPalette(QPalette());
    m_lockIcon = QIcon(QStringLiteral(":/lock.png"));
    registerMessageReceiver();

    m_compact = backendVersions && backendVersions->model == QLatin1String("ZENTIQ");
    QWidget *const compactControls[] = {ui->label_lct_flash_intensity, ui->label_lct_no_flash,
                                        ui->slider_lct_flash_intensity, ui->slider_lct_max_flash,
                                        ui->spinBox_lct_flash_intensity, ui->label_lct_space,
                                        ui->checkBox_lct_modulated_flash, ui->checkBox_staticReflexSuppression};
    if (m_compact) {
        for (QWidget *w : compactControls)
            w->show();
        ui->pushButton_showDetails->hide();
        ui->tabWidget->hide();
        adjustSize();
        setSizeGripEnabled(false);
        setFixedHeight(170);
        setFixedWidth(530);
        // Read once; every compact loop, here and in acceptCompact, uses this count, so a failed
        // read makes them all do nothing.
        if (getCount(m_ioManager, &m_cameraCount, CountLimit::Cameras, "camera number_of_cameras") != 0) {
            reportError("Error: Unable to get the number of ZENTIQ cameras");
            m_cameraCount = 0;
        }
        // Both of these write to the cameras at construction, before the dialog is ever shown.
        unifyFlashIntensity();
        unifyStaticReflexSuppression();
    } else {
        for (QWidget *w : compactControls)
            w->hide();
        ui->pushButton_showDetails->show();
        ui->tabWidget->show();
        // Change tracking stays off until readTableSettings has filled the model.
        m_model = new ChangeTrackingStandardItemModel(0, CameraColumn::Count, this);
        m_model->setTrackChanges(false);
        // clear() also drops the column count, so the count is set again before the headers.
        m_model->clear();
        m_model->setColumnCount(CameraColumn::Count);
        setCameraTableHeaders(m_model);
        m_overview = new OverviewWdg(m_ioManager, this, m_backendVersions);
        m_overview->setModel(m_model);
    }
}

CameraSettingsDlg::~CameraSettingsDlg()
{
    delete ui;
}

// The receiver is created once and reused, so registering again after unregisterMessageReceiver
// keeps the same object and connection.
void CameraSettingsDlg::registerMessageReceiver()
{
    if (!m_receiver) {
        m_receiver = new CameraSettingsMessagereceiver(this, m_ioManager);
        connect(m_receiver, &CameraSettingsMessagereceiver::sendShowDynReflexSuppr, this,
                &CameraSettingsDlg::onSendShowDynReflexSuppr);
    }
    m_ioManager->registerReceiver(ReceiverName, m_receiver);
}

void CameraSettingsDlg::unregisterMessageReceiver()
{
    // Only removes the registration; the receiver object is kept.
    m_ioManager->unregisterReceiver(ReceiverName, m_receiver);
}

void CameraSettingsDlg::onSendShowDynReflexSuppr(bool show)
{
    // Only stored here; the pages and the overview pick it up at the next readTableSettings.
    m_showDynReflexSuppr = show;
}

bool CameraSettingsDlg::atLeast(int minor) const
{
    // The major version is fixed at 1, and without versions every check fails.
    return m_backendVersions && m_backendVersions->protocolVersion >= VersionTriple(1, minor, -1);
}

void CameraSettingsDlg::reportError(const char *text)
{
    m_ioManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text);
}

QVariant CameraSettingsDlg::cell(int row, int column) const
{
    // Display value of a model cell, used by every table read and write below.
    return m_model->index(row, column).data(Qt::DisplayRole);
}

bool CameraSettingsDlg::isChanged(int row, int column) const
{
    return m_model->isChanged(row, column);
}

// --- compact layout at construction ------------------------------------------

// The cameras of the compact system share one flash intensity: when two
// differ, every camera goes to its own maximum.
void CameraSettingsDlg::unifyFlashIntensity()
{
    // A failed read leaves the value of the camera before.
    int value = 0;
    int previous = 0;
    for (int k = 1; k <= m_cameraCount; ++k) {
        // Camera numbers go out zero-padded: c01, c02 and so on.
        if (m_ioManager->getInt(&value, "camera flash_intensity c%02d", k) != 0)
            reportError("Error: Unable to get flash intensity for ZENTIQ camera");
        // With readings 50, 50, 80, every camera is set to its own maximum once camera 3 is
        // reached, and the function stops. Equal readings leave everything alone.
        if (k > 1 && value != previous) {
            int maximum = 0;
            for (int j = 1; j <= m_cameraCount; ++j) {
                if (m_ioManager->getInt(&maximum, "camera max_flash_intensity c%02d", j) != 0)
                    reportError("Error: Unable to get max flash intensity for ZENTIQ camera");
                m_ioManager->setParameter("camera flash_intensity c%02d %d", j, maximum);
            }
            return;
        }
        previous = value;
    }
}

// One capable camera with static reflex suppression on switches it on for
// every capable camera.
void CameraSettingsDlg::unifyStaticReflexSuppression()
{
    // Starts from the opposite of wanted, so a failed read that leaves value untouched never
    // counts as a match.
    const auto reads = [this](const char *format, int camera, bool wanted) {
        bool value = !wanted;
        return m_ioManager->getBool(&value, format, camera) == 0 && value == wanted;
    };
    bool found = false;
    // Stops at the first camera that has the feature and has it switched on.
    for (int k = 1; k <= m_cameraCount && !found; ++k)
        found = reads("camera has_static_reflex_skip c%02d", k, true) && reads("camera static_reflex_skip c%02d", k, true);
    if (!found)
        return;
    // Only capable cameras that read off are switched on; a failed read skips that camera.
    for (int j = 1; j <= m_cameraCount; ++j)
        if (reads("camera has_static_reflex_skip c%02d", j, true) && reads("camera static_reflex_skip c%02d", j, false))
            m_ioManager->setParameter("camera static_reflex_skip c%02d yes", j);
}

// --- opening -------------------------------------------------------------------

int CameraSettingsDlg::update_and_exec()
{
    // Settings are reread on every opening, so edits cancelled last time are gone.
    readSettings();
    if (!m_compact) {
        ui->pushButton_showDetails->setText(QStringLiteral("Show &details"));
        m_overview->setMarkerSettingsVisible(false);
    }
    // A locked configuration disables OK and the editable controls, but Cancel still closes the
    // dialog.
    m_configLocked = isConfigLocked();
    const bool enabled = !m_configLocked;
    setWindowIcon(m_configLocked ? m_lockIcon : (m_parentWidget ? m_parentWidget->windowIcon() : QIcon()));
    ui->btnOk->setEnabled(enabled);
    if (m_compact) {
        for (QWidget *w : {static_cast<QWidget *>(ui->slider_lct_flash_intensity),
                           static_cast<QWidget *>(ui->spinBox_lct_flash_intensity),
                           static_cast<QWidget *>(ui->checkBox_staticReflexSuppression),
                           static_cast<QWidget *>(ui->checkBox_lct_modulated_flash)})
            w->setEnabled(enabled);
    } else {
        // In the table layout whole tabs are disabled, the overview included.
        for (int i = 0; i < ui->tabWidget->count(); ++i)
            ui->tabWidget->widget(i)->setEnabled(enabled);
    }
    return exec();
}

bool CameraSettingsDlg::isConfigLocked()
{
    // Never locked before protocol 1.9, and a failed query also reads as not locked.
    if (!atLeast(9))
        return false;
    char value[IOManager::TextSize] = "";
    return m_ioManager->getString(value, "config is_changeable") == 0 && std::strcmp(value, "no") == 0;
}

void CameraSettingsDlg::readSettings()
{
    if (m_compact)
        readCompactSettings();
    else
        readTableSettings();
}

// Only camera 1 is read for what the page shows.
void CameraSettingsDlg::readCompactSettings()
{
    // Both flash reads go into one value: without cameras, or when the flash
    // intensity gets no reply, the maximum is shown.
    int value = 0;
    // On failure the maximum is 0.
    if (m_ioManager->getInt(&value, "camera max_flash_intensity c%02d", 1) != 0) {
        reportError("Error: Unable to get max flash intensity for ZENTIQ camera");
        value = 0;
    }
    const int maximum = value;
    bool staticState = false;
    if (m_cameraCount != 0) {
        if (m_ioManager->getInt(&value, "camera flash_intensity c01") != 0)
            reportError("Error: Unable to get flash intensity for ZENTIQ camera");
        bool has = false;
        // The box is checked only when camera 1 has the feature and both reads succeed.
        if (m_ioManager->getBool(&has, "camera has_static_reflex_skip c01") == 0 && has) {
            bool on = false;
            staticState = m_ioManager->getBool(&on, "camera static_reflex_skip c01") == 0 && on;
        }
    }
    // The range holds what the camera has, even above an unreadable or
    // smaller maximum: a clamped value would be sent on OK.
    const QSignalBlocker quietSlider(ui->slider_lct_flash_intensity);
    // The blockers keep both widgets from signalling while the initial values go in.
    const QSignalBlocker quietSpinBox(ui->spinBox_lct_flash_intensity);
    // With maximum 100 and a camera value of 120 the range reaches 120, so 120 is kept rather than
    // clamped to 100.
    ui->slider_lct_flash_intensity->setMaximum(std::max(maximum, value));
    ui->spinBox_lct_flash_intensity->setMaximum(std::max(maximum, value));
    ui->slider_lct_flash_intensity->setValue(value);
    ui->spinBox_lct_flash_intensity->setValue(value);
    ui->checkBox_staticReflexSuppression->setChecked(staticState);
    // acceptCompact writes a setting only when it differs from these stored values.
    m_initialFlashIntensity = value;
    m_initialStaticReflexSuppression = staticState;

    // A failed read leaves the box unchecked.
    char modulated[IOManager::TextSize] = "";
    if (m_ioManager->getString(modulated, "camera modulated_flash c%02d", 1) != 0) {
        reportError("Error: Unable to check modulated flash for ZENTIQ camera");
        modulated[0] = '\0';
    }
    // Read from camera 1 only, and acceptCompact writes it back to camera 1 only.
    m_initialModulatedFlash = std::strcmp(modulated, Yes) == 0;
    ui->checkBox_lct_modulated_flash->setChecked(m_initialModulatedFlash);
}

void CameraSettingsDlg::readTableSettings()
{
    // Everything is rebuilt from scratch: changes are forgotten and tracking is off, so filling
    // marks nothing. Old pages are deleted, tabs are cleared with the overview put back as tab 0,
    // and rows are removed until removeRow fails.
    m_model->resetChanges();
    m_model->setTrackChanges(false);
    qDeleteAll(m_pages);
    m_pages.clear();
    ui->tabWidget->clear();
    ui->tabWidget->addTab(m_overview, QStringLiteral("All Cameras"));
    while (m_model->removeRow(0)) {
    }

    int count = 0;
    // A failed count gives no camera pages.
    if (getCount(m_ioManager, &count, CountLimit::Cameras, "camera number_of_cameras") != 0)
        count = 0;
    for (int k = 1; k <= count; ++k) {
        char reply[IOManager::TextSize] = "";
        // tabTitle receives the reply buffer as it stands, together with the camera number.
        m_ioManager->sendCommand(reply, "milvor2 get camera camera c%02d", k);
        const QString title = CameraSettingsTexts::tabTitle(QString::fromLatin1(reply), k);
        auto page = new CameraWdg(m_ioManager, this, m_backendVersions);
        page->setModel(m_model);
        // Page k-1, row k-1 and tab k stay in step; acceptTable and applyMarkerMode index pages by
        // row.
        m_pages.append(page);
        page->readCameraInfo(k - 1);
        ui->tabWidget->addTab(page, title);
        appendCameraRow(m_model, page);
        page->showDynamicReflexSuppression(m_showDynReflexSuppr);
    }
    // Missing cameras exist only from protocol 1.18; a failed or zero count adds none.
    if (atLeast(18)) {
        int missing = 0;
        if (getCount(m_ioManager, &missing, CountLimit::Cameras, "tracking number_of_missing_cameras") == 0
            && missing > 0)
            addMissingCameras(missing);
    }
    setCellFlags();
    m_overview->showDynamicReflexSuppression(m_showDynReflexSuppr);
    m_overview->refreshFromModel();
    // From here on, each edit marks its cell changed, and acceptTable sends exactly those cells.
    m_model->setTrackChanges(true);
}

// Rows and disabled tabs for the cameras the tracking misses, numbered on
// after the connected ones; their pages never read a camera.
void CameraSettingsDlg::addMissingCameras(int count)
{
    if (count < 1 || !atLeast(18))
        return;
    for (int k = 1; k <= count; ++k) {
        char value[IOManager::TextSize] = "";
        // A failed query skips that camera, so the later ones move up a row.
        if (m_ioManager->getString(value, "tracking missing_camera c%02d", k) != 0)
            continue;
        QString type;
        QString serial;
        CameraSettingsTexts::missingCamera(QString::fromLatin1(value), &type, &serial);
        QString modelText = type;
        char description[IOManager::TextSize] = "";
        // When the query succeeds, the model description with its quotes removed replaces the
        // type.
        if (m_ioManager->getString(description, "camera model_desc %s", type.toLatin1().constData()) == 0)
            modelText = QString::fromLatin1(description).remove(QLatin1Char('"'));

        // With three connected cameras, the first missing one becomes row 3, named for camera 4,
        // with tab 4 disabled.
        const int r = m_model->rowCount();
        m_model->insertRow(r);
        const auto put = [this, r](int column, const QVariant &v) {
            m_model->setData(m_model->index(r, column), v, Qt::EditRole);
        };
        put(CameraColumn::Camera, CameraSettingsTexts::cameraWord(r + 1));
        put(CameraColumn::Model, modelText);
        put(CameraColumn::Serial, serial);
        put(CameraColumn::FlashIntensity, 0);
        put(CameraColumn::Missing, true);
        m_model->setData(m_model->index(r, CameraColumn::FlashIntensity), int(Qt::AlignCenter), Qt::TextAlignmentRole);
        // Columns Camera through FlashIntensity lose every flag: they cannot be selected or edited
        // and are disabled.
        for (int c = CameraColumn::Camera; c <= CameraColumn::FlashIntensity; ++c)
            m_model->itemFromIndex(m_model->index(r, c))->setFlags(Qt::NoItemFlags);

        // The page gets the model but never reads a camera; it keeps m_pages at one page per row.
        auto page = new CameraWdg(m_ioManager, this, m_backendVersions);
        page->setModel(m_model);
        m_pages.append(page);
        ui->tabWidget->addTab(page, serial);
        // The tab index is the row plus one, because tab 0 is the overview.
        ui->tabWidget->setTabEnabled(r + 1, false);
    }
}

void CameraSettingsDlg::setCellFlags()
{
    const auto change = [this](int row, int column, Qt::ItemFlags remove, Qt::ItemFlags add) {
        QStandardItem *item = m_model->itemFromIndex(m_model->index(row, column));
        // Clears the flags to remove, then sets the flags to add, on one cell.
        item->setFlags((item->flags() & ~remove) | add);
    };
    const Qt::ItemFlags fixed = Qt::ItemIsEditable | Qt::ItemIsSelectable;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // Columns 0 to 2 can be neither edited nor selected; columns 3 and 4 are only made
        // unselectable.
        for (int c : {0, 1, 2})
            change(r, c, fixed, Qt::NoItemFlags);
        for (int c : {3, 4})
            change(r, c, Qt::ItemIsSelectable, Qt::NoItemFlags);
        // Missing rows also lose selection and enabling in these three columns.
        if (cell(r, CameraColumn::Missing).toBool())
            for (int c : {7, 17, 24})
                change(r, c, Qt::ItemIsSelectable | Qt::ItemIsEnabled, Qt::NoItemFlags);
        change(r, CameraColumn::CascadedSystem, fixed, Qt::NoItemFlags);
        // RoomCal always ends enabled, but never editable or selectable.
        change(r, CameraColumn::RoomCal, fixed, Qt::ItemIsEnabled);
    }
}

// --- keys and buttons -------------------------------------------------------

void CameraSettingsDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F7) {
        // F7 cycles through the tabs and wraps, from the last of four tabs back to tab 0; in the
        // compact layout the key is swallowed.
        if (!m_compact && ui->tabWidget->count() > 0)
            ui->tabWidget->setCurrentIndex((ui->tabWidget->currentIndex() + 1) % ui->tabWidget->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

void CameraSettingsDlg::on_pushButton_showDetails_clicked()
{
    // The current button text decides the direction: "show &details", ignoring case, shows the
    // marker settings on every page and on the overview.
    const bool show = ui->pushButton_showDetails->text().toLower() == QLatin1String("show &details");
    for (CameraWdg *page : qAsConst(m_pages))
        page->setMarkerSettingsVisible(show);
    if (m_overview)
        m_overview->setMarkerSettingsVisible(show);
    ui->pushButton_showDetails->setText(show ? QStringLiteral("Hide &details") : QStringLiteral("Show &details"));
}

void CameraSettingsDlg::on_btnOk_clicked()
{
    // A refused warning leaves the dialog open with its edits.
    if (confirmModulatedFlash())
        accept();
}

void CameraSettingsDlg::on_btnCancel_clicked()
{
    reject();
}

// Active targets need a flash: the modulated flash without one is sent only
// when the operator insists.
bool CameraSettingsDlg::confirmModulatedFlash()
{
    QString text;
    if (m_compact) {
        // No warning unless the modulated flash is checked with the intensity at 0.
        if (!ui->checkBox_lct_modulated_flash->isChecked() || ui->slider_lct_flash_intensity->value() != 0)
            return true;
        text = QStringLiteral("Cameras have the modulated flash activated but no flash intensity.\n"
                              "Active targets will not work properly.");
    } else {
        // A negative row means no camera has the modulated flash without a flash; row 2 would read
        // as c03.
        const int row = CameraSettingsTexts::modulatedFlashWithoutFlash(m_model);
        if (row < 0)
            return true;
        text = QStringLiteral("Camera c%1 has the modulated flash activated but no flash intensity.\n"
                              "Active targets will not work properly.")
                   .arg(row + 1, 2, 10, QLatin1Char('0'));
    }
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Warning"));
    box.setText(text);
    box.setInformativeText(QStringLiteral("Continue?"));
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // No is the default, so Enter keeps the dialog open.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// --- sending ----------------------------------------------------------------

void CameraSettingsDlg::accept()
{
    setCursor(Qt::WaitCursor);
    // The dialog is hidden, with the wait cursor set, while the synchronous commands go out;
    // QDialog::accept runs only after all of them are sent.
    hide();
    if (m_compact)
        acceptCompact();
    else
        acceptTable();
    setCursor(Qt::ArrowCursor);
    QDialog::accept();
}

void CameraSettingsDlg::acceptCompact()
{
    const int flash = ui->slider_lct_flash_intensity->value();
    // One flash value goes to all cameras, and only when the slider moved from the value read:
    // read 100 and left at 100, nothing is sent.
    if (flash != m_initialFlashIntensity)
        for (int k = 1; k <= m_cameraCount; ++k)
            m_ioManager->setParameter("camera flash_intensity c%02d %d", k, flash);
    const bool staticOn = ui->checkBox_staticReflexSuppression->isChecked();
    if (staticOn != m_initialStaticReflexSuppression)
        for (int k = 1; k <= m_cameraCount; ++k)
            m_ioManager->setParameter(staticOn ? "camera static_reflex_skip c%02d yes" : "camera static_reflex_skip c%02d no", k);
    // The modulated flash goes to camera 1 only, and this is the only compact write that reports a
    // failure.
    const bool modulated = ui->checkBox_lct_modulated_flash->isChecked();
    if (modulated != m_initialModulatedFlash
        && m_ioManager->setParameter(modulated ? "camera modulated_flash c%02d yes" : "camera modulated_flash c%02d no", 1) != 0)
        reportError("Error: Unable to set modulated flash for ZENTIQ camera");
}

// Per camera, in a fixed order, only what was written since the reading;
// the modulated flash once after all cameras, as it is on for one at most.
void CameraSettingsDlg::acceptTable()
{
    char reply[IOManager::TextSize];
    int modulatedRow = -1;
    bool modulatedChanged = false;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // Missing rows have no camera to write to.
        if (cell(r, CameraColumn::Missing).toBool())
            continue;
        const int cNN = r + 1;
        // The last row with the modulated flash on wins. A change in any row triggers the single
        // write after the loop.
        if (cell(r, CameraColumn::ModFlashActive).toInt() != 0)
            modulatedRow = r;
        if (isChanged(r, CameraColumn::ModFlashActive))
            modulatedChanged = true;
        // Reflex suppression is written only for cameras that have it.
        if (isChanged(r, CameraColumn::StaticReflexSuppr) && cell(r, CameraColumn::HasStaticReflexSuppr).toBool())
            m_ioManager->sendCommand(reply, cell(r, CameraColumn::StaticReflexSuppr).toBool()
                                                ? "milvor2 set camera static_reflex_skip c%02d yes"
                                                : "milvor2 set camera static_reflex_skip c%02d no", cNN);
        if (isChanged(r, CameraColumn::DynReflexSuppr) && cell(r, CameraColumn::HasDynReflexSuppr).toBool())
            m_ioManager->sendCommand(reply, cell(r, CameraColumn::DynReflexSuppr).toBool()
                                                ? "milvor2 set camera dynamic_reflex_skip c%02d yes"
                                                : "milvor2 set camera dynamic_reflex_skip c%02d no", cNN);
        if (isChanged(r, CameraColumn::CameraModeData))
            applyCameraMode(r);
        if (isChanged(r, CameraColumn::DisplayIntensity))
            applyDisplayIntensity(r);
        if (isChanged(r, CameraColumn::DisplayMode))
            applyDisplaySetting(r);
        if (isChanged(r, CameraColumn::CameraOrientation))
            m_ioManager->sendCommand(reply, cell(r, CameraColumn::CameraOrientation).toInt() == 1
                                                ? "milvor2 set camera display_upside_down c%02d yes"
                                                : "milvor2 set camera display_upside_down c%02d no", cNN);
        if (isChanged(r, CameraColumn::MarkerMode))
            applyMarkerMode(r);
        if (isChanged(r, CameraColumn::MarkerMaxNumber))
            applyMarkerMaxNumber(r);
        // A change to either size sends both through applyMarkerSizes, which picks the order.
        if (isChanged(r, CameraColumn::MarkerMaxSize) || isChanged(r, CameraColumn::MarkerMinSize))
            applyMarkerSizes(r);
        if (isChanged(r, CameraColumn::SyncGroup))
            applySyncGroup(r);
        // Flash intensity is compared with the page's value rather than with the change flag.
        const int flash = cell(r, CameraColumn::FlashIntensity).toInt();
        if (flash != m_pages.at(r)->flashIntensity())
            m_ioManager->sendCommand(reply, "milvor2 set camera flash_intensity c%02d %d", cNN, flash);
    }
    // Either camera n alone gets the modulated flash on, or all cameras get it off.
    if (modulatedChanged) {
        if (modulatedRow >= 0)
            m_ioManager->sendCommand(reply, "milvor2 set camera modulated_flash c%02d yes", modulatedRow + 1);
        else
            m_ioManager->sendCommand(reply, "milvor2 set camera modulated_flash all no");
    }
}

void CameraSettingsDlg::applyCameraMode(int row)
{
    // Sent only from protocol 1.15, and only where the camera has a mode.
    if (!atLeast(15) || !cell(row, CameraColumn::HasCameraMode).toBool())
        return;
    const QByteArray mode = cell(row, CameraColumn::CameraModeData).toString().toLatin1();
    if (m_ioManager->setParameter("camera mode c%02d %s", row + 1, mode.constData()) != 0)
        reportError("Error: Unable to set camera mode");
    // The 2D monitor and the tracking settings read the configuration again.
    m_ioManager->sendMessage(BusTarget::GlobalEvent, BusSender::ConfigurationModule, BusType::Ordinary,
                             BusText::ActiveConfigurationChanged);
}

void CameraSettingsDlg::applyDisplayIntensity(int row)
{
    if (!atLeast(15) || !cell(row, CameraColumn::HasDisplayIntensity).toBool())
        return;
    // The percent in the cell goes out as a fraction: 75 becomes 0.75.
    if (m_ioManager->setParameter("camera display_intensity c%02d %f", row + 1,
                                  cell(row, CameraColumn::DisplayIntensity).toInt() / 100.0) != 0)
        reportError("Error: Unable to set camera display intensity");
}

void CameraSettingsDlg::applyDisplaySetting(int row)
{
    if (!atLeast(15) || !cell(row, CameraColumn::HasDisplayMode).toBool())
        return;
    const QByteArray setting = cell(row, CameraColumn::DisplayMode).toString().toLatin1();
    if (m_ioManager->setParameter("camera display_setting c%02d %s", row + 1, setting.constData()) != 0)
        reportError("Error: Unable to set camera display setting");
}

void CameraSettingsDlg::applyMarkerMode(int row)
{
    const CameraWdg *page = m_pages.at(row);
    // Nothing is sent unless the camera has the accurate or the fast mode.
    if (!page->hasMarkerModeAccurate() && !page->hasMarkerModeFast())
        return;
    static const char *const modes[] = {"default", "accurate", "fast"};
    const int mode = cell(row, CameraColumn::MarkerMode).toInt();
    // Cell values 0, 1 and 2 map to default, accurate and fast; any other value sends nothing.
    if (mode >= 0 && mode <= 2)
        m_ioManager->setParameter("camera marker_mode c%02d %s", row + 1, modes[mode]);
}

void CameraSettingsDlg::applyMarkerMaxNumber(int row)
{
    m_ioManager->setParameter("camera marker_max_number c%02d %d", row + 1,
                              cell(row, CameraColumn::MarkerMaxNumber).toInt());
}

// The controller refuses a maximum below its present minimum: then the
// minimum goes first. When the present minimum cannot be read, the maximum
// goes first, each only when changed.
void CameraSettingsDlg::applyMarkerSizes(int row)
{
    double current = 0;
    const bool known = m_ioManager->getDouble(&current, "camera marker_min_size c%02d", row + 1) == 0;
    // The new maximum is the cell times the chip size: 0.5 times 40 gives 20. A present minimum of
    // 25 lies above it, so both values go out, minimum first, whether they changed or not.
    const double newMax = cell(row, CameraColumn::MarkerMaxSize).toDouble() * cell(row, CameraColumn::ChipSize).toDouble();
    if (known && current > newMax) {
        applyMarkerMinSize(row);
        applyMarkerMaxSize(row);
        return;
    }
    if (isChanged(row, CameraColumn::MarkerMaxSize))
        applyMarkerMaxSize(row);
    if (isChanged(row, CameraColumn::MarkerMinSize))
        applyMarkerMinSize(row);
}

void CameraSettingsDlg::applyMarkerMaxSize(int row)
{
    const double value = cell(row, CameraColumn::MarkerMaxSize).toDouble() * cell(row, CameraColumn::ChipSize).toDouble();
    // The limit is truncated to an integer and caps the value: 20.0 against a limit of 16.7 sends
    // 16.000.
    const int limit = int(cell(row, CameraColumn::MarkerSizeLimitPixels).toDouble());
    m_ioManager->setParameter("camera marker_max_size c%02d %.3f", row + 1, value < limit ? value : double(limit));
}

void CameraSettingsDlg::applyMarkerMinSize(int row)
{
    m_ioManager->setParameter("camera marker_min_size c%02d %.3f", row + 1,
                              cell(row, CameraColumn::MarkerMinSize).toDouble());
}

void CameraSettingsDlg::applySyncGroup(int row)
{
    char has[IOManager::TextSize] = "";
    // Sent only from protocol 1.6, when the camera reports exactly "yes" for a sync group and the
    // converted group is not empty.
    if (!atLeast(6) || m_ioManager->getString(has, "camera has_sync_group c%02d", row + 1) != 0
        || std::strcmp(has, Yes) != 0)
        return;
    const QString group = CameraSettingsTexts::syncGroup(cell(row, CameraColumn::SyncGroup).toString());
    if (group.isEmpty())
        return;
    // The d01 in the command is fixed.
    if (m_ioManager->setParameter("camera sync_group c%02d d01 %s", row + 1, group.toLatin1().constData()) != 0) {
        const QByteArray text = QStringLiteral("Error: Unable to set syncgroup of camera %1")
                                    .arg(CameraSettingsTexts::cameraWord(row + 1)).toLatin1();
        reportError(text.constData());
    }
}

#include "moc_camerasettingsdlg.cpp"
