/*
 * Runs the "All Cameras" page: a table view over the camera model plus global controls that write
 * one value into every camera row. On each show it rebuilds the flash step table and refreshes
 * every global control from the table with change tracking off, then switches tracking back on.
 * Cell edits reach onModelItemChanged through itemChanged, which refreshes the flash slider, the
 * reflex check boxes and the camera mode. While code sets a control, m_reacting is cleared, so the
 * slots it guards do not write that value back into the table. The display intensity is the only
 * value this page sends to the cameras itself, after a single-shot delay; the rest stays in the
 * model.
 */
#include "overviewwdg.h"
#include "controllercount.h"
#include "ui_overviewwidget.h"

#include "backendversions.h"
#include "cameracolumns.h"
#include "iomanager.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>

#include <algorithm>
#include <cstring>

namespace {

// The whole reply must equal this text for a feature to count as offered; "yes " or "Yes" does
// not.
const char Yes[] = "yes";

QString withoutQuotes(const char *text)
{
    // Removes every double quote, including any in the middle of the text, not only the outer
    // pair.
    return QString::fromLatin1(text).remove(QLatin1Char('"'));
}

QString twoDigits(int n)
{
    // Zero-padded to two digits: 5 gives "05", 12 stays "12", 123 stays "123"; used for mode ids
    // such as "m05".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}

OverviewWdg::OverviewWdg(IOManager *ioManager, QWidget *dialog, BackendVersions *backendVersions)
    : QWidget(dialog), ui(new Ui::OverviewWidget), m_ioManager(ioManager), m_dialog(dialog),
      m_backendVersions(backendVersions), m_comboCamModeDelegate(new ComboCamModeDelegate(this, ioManager))
{
    ui->setupUi(this);
    setPalette(QPalette());
    // Escape rejects the dialog only when a dialog was given; without one the signal reaches no
    // slot.
    if (dialog)
        connect(this, SIGNAL(onEscapePressed()), dialog, SLOT(reject()));
    // The marker controls start hidden and stay so until setMarkerSettingsVisible(true) is called;
    // their values are still refreshed on each show.
    setMarkerSettingsVisible(false);
    // One slider position per FlashStepTable position, 0 to 200, so a slider value can be handed
    // to applyStep unchanged.
    ui->horizontalSlider_flash_intensity->setRange(0, FlashStepTable::Positions - 1);
    // Single shot, so each restart in the slider slot postpones the send instead of queueing
    // another one.
    m_displayIntensityTimer.setSingleShot(true);
    connect(&m_displayIntensityTimer, &QTimer::timeout, this, &OverviewWdg::onSendDisplayIntensityCommand);
}

OverviewWdg::~OverviewWdg()
{
    delete ui;
}

bool OverviewWdg::atLeast(int minor) const
{
    // False when no version information was given, which leaves every control that needs a minimum
    // protocol version hidden or disabled.
    return m_backendVersions && m_backendVersions->protocolVersion >= VersionTriple(1, minor, -1);
}

int OverviewWdg::rows() const
{
    // 0 before setModel, so every loop over rows() runs zero times instead of touching a null
    // model; cell() itself does not check.
    return m_model ? m_model->rowCount() : 0;
}

QVariant OverviewWdg::cell(int row, int column) const
{
    return m_model->index(row, column).data(Qt::DisplayRole);
}

void OverviewWdg::write(int row, int column, const QVariant &value)
{
    // Writes in the edit role through the model, so a changed cell raises itemChanged and, through
    // onModelItemChanged, refreshes the flash slider, reflex check boxes and camera mode.
    m_model->setData(m_model->index(row, column), value, Qt::EditRole);
}

void OverviewWdg::writeAll(int column, const QVariant &value)
{
    // No filter: rows marked missing and rows without the feature get the value too.
    for (int r = 0; r < rows(); ++r)
        write(r, column, value);
}

bool OverviewWdg::anyRowTrue(int column) const
{
    for (int r = 0; r < rows(); ++r)
        if (cell(r, column).toBool())
            return true;
    return false;
}

int OverviewWdg::countTrue(int column) const
{
    // 0 without a model or for a column the model does not have, so a narrower table reads as no
    // camera having the feature.
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return 0;
    int count = 0;
    for (int r = 0; r < rows(); ++r)
        if (cell(r, column).toBool())
            ++count;
    return count;
}

void OverviewWdg::setModel(ChangeTrackingStandardItemModel *model)
{
    m_model = model;
    QTableView *table = ui->tableView;
    table->setModel(model);
    // Delegates go by column; one check box delegate serves both reflex suppression columns and
    // gets the model to write through.
    table->setItemDelegateForColumn(CameraColumn::FlashIntensity, &m_spinBoxDelegate);
    table->setItemDelegateForColumn(CameraColumn::CameraModeText, m_comboCamModeDelegate);
    m_checkboxDelegate.setModel(model);
    table->setItemDelegateForColumn(CameraColumn::StaticReflexSuppr, &m_checkboxDelegate);
    table->setItemDelegateForColumn(CameraColumn::DynReflexSuppr, &m_checkboxDelegate);
    table->setItemDelegateForColumn(CameraColumn::SyncGroup, &m_comboBoxDelegate);

    table->verticalHeader()->setDefaultSectionSize(20);
    table->verticalHeader()->hide();

    // These columns stay hidden for good. The list uses raw numbers, so it must follow any change
    // to the column order. DynReflexSuppr, SyncGroup, CameraModeText and RoomCal are shown or
    // hidden later by refreshFromModel.
    for (int c : {4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23, 25, 26, 27, 28, 30})
        table->setColumnHidden(c, true);

    QHeaderView *header = table->horizontalHeader();
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    for (int c : {0, 2, 3, 7, 8, 17, 24, 18})
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // The model column takes the spare width, since the last section does not stretch.
    header->setSectionResizeMode(CameraColumn::Model, QHeaderView::Stretch);
    // Any trigger opens an editor, including a single click or a typed key.
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);

    connect(model, &QStandardItemModel::itemChanged, this, &OverviewWdg::onModelItemChanged);
    // pressed rather than clicked, so a static reflex cell toggles on the mouse press itself.
    connect(table, &QAbstractItemView::pressed, this, &OverviewWdg::onTableClickedEvent);
}

void OverviewWdg::showDynamicReflexSuppression(bool show)
{
    // Only stored; it takes effect at the next refreshFromModel, where it keeps the dynamic reflex
    // check box visible.
    m_dynamicReflexAlwaysShown = show;
}

void OverviewWdg::setMarkerSettingsVisible(bool visible)
{
    // The separator and all global marker controls are shown or hidden as one group.
    for (QWidget *w : {static_cast<QWidget *>(ui->line), static_cast<QWidget *>(ui->checkBox_globalMarkerMode),
                       static_cast<QWidget *>(ui->checkBox_globalMaximumNumberOfMarkers),
                       static_cast<QWidget *>(ui->checkBox_globalMaximumSizeOfMarker),
                       static_cast<QWidget *>(ui->checkBox_globalMinimumSizeOfMarker),
                       static_cast<QWidget *>(ui->comboBox_globalMarkerMode),
                       static_cast<QWidget *>(ui->spinBox_globalMaximumNumberOfMarkers),
                       static_cast<QWidget *>(ui->doubleSpinBox_globalMaximumSizeOfMarkers),
                       static_cast<QWidget *>(ui->doubleSpinBox_globalMinimumSizeOfMarkers),
                       static_cast<QWidget *>(ui->label_percent), static_cast<QWidget *>(ui->label_pixel_unit)})
        w->setVisible(visible);
}

// --- loading ---------------------------------------------------------------

void OverviewWdg::refreshFromModel()
{
    // Rebuilt on every call: only cameras with a modulated flash are listed, each item holding its
    // row number as data, so the text and the row stay paired.
    ui->comboBox_modulatedFlash->clear();
    ui->checkBox_modulated->setEnabled(false);
    // The flash controls are left off here; refreshFlashIntensity on the next show sets them from
    // the table.
    ui->horizontalSlider_flash_intensity->setEnabled(false);
    ui->checkBox_flash_intensity->setChecked(false);

    int activeRow = -1;
    for (int r = 0; r < rows(); ++r) {
        if (cell(r, CameraColumn::HasModFlash).toInt() != 0)
            ui->comboBox_modulatedFlash->addItem(
                cell(r, CameraColumn::Model).toString() + QLatin1Char(' ') + cell(r, CameraColumn::Serial).toString(), r);
        // When several rows have the modulated flash on, the last of them is the one selected.
        if (cell(r, CameraColumn::ModFlashActive).toInt() != 0)
            activeRow = r;
    }
    if (ui->comboBox_modulatedFlash->count() > 0) {
        ui->checkBox_modulated->setEnabled(true);
        ui->comboBox_modulatedFlash->setEnabled(true);
    }
    // Quiet, so checking the box does not run on_checkBox_modulated_toggled, which would write the
    // flag into the table.
    m_reacting = false;
    if (activeRow < 0) {
        ui->checkBox_modulated->setChecked(false);
        ui->comboBox_modulatedFlash->setEnabled(false);
        ui->comboBox_modulatedFlash->setCurrentIndex(-1);
    } else {
        ui->checkBox_modulated->setChecked(true);
        ui->comboBox_modulatedFlash->setEnabled(true);
        // Picks the item whose data is the active row; findData gives -1, an empty combo, if that
        // row has no modulated flash.
        ui->comboBox_modulatedFlash->setCurrentIndex(ui->comboBox_modulatedFlash->findData(activeRow, Qt::UserRole, Qt::MatchExactly));
    }
    m_reacting = true;

    // Queries the controller once per mode and present camera, so it needs the rows already read.
    fillMarkerModes();

    QCheckBox *dynamic = ui->checkBox_dynamic_reflex_skip;
    // Stays visible when the bus message asked for it, when it is already checked, or when any
    // camera has it on. Otherwise both the check box and the column hide. The show branch never
    // unhides the column.
    if (m_dynamicReflexAlwaysShown || dynamic->isChecked() || countTrue(CameraColumn::DynReflexSuppr) > 0) {
        dynamic->show();
    } else {
        dynamic->hide();
        ui->tableView->setColumnHidden(CameraColumn::DynReflexSuppr, true);
    }

    // The sync group column shows only when some row has a non-empty sync group; the cascaded
    // system column is always hidden.
    bool anySyncGroup = false;
    for (int r = 0; r < rows(); ++r)
        anySyncGroup = anySyncGroup || !cell(r, CameraColumn::SyncGroup).toString().isEmpty();
    ui->tableView->setColumnHidden(CameraColumn::SyncGroup, !anySyncGroup);
    ui->tableView->setColumnHidden(CameraColumn::CascadedSystem, true);
    // The camera mode text column shows only when at least one camera has camera modes.
    ui->tableView->setColumnHidden(CameraColumn::CameraModeText, !anyRowTrue(CameraColumn::HasCameraMode));

    refreshReflexCheckBoxes();
    // Fills the combos that refreshCameraMode and refreshDisplayMode select from on the next show;
    // with empty combos they stay disabled.
    fillCameraModes();
    fillDisplayModes();
    // Room calibration needs protocol 1.18; below it the column is hidden, and nothing here shows
    // it again.
    if (!atLeast(18))
        ui->tableView->setColumnHidden(CameraColumn::RoomCal, true);
}

// A marker mode is offered when no present camera lacks it; a failed query
// counts as lacking.
void OverviewWdg::fillMarkerModes()
{
    QComboBox *combo = ui->comboBox_globalMarkerMode;
    combo->clear();
    // "default", with data 0, is always offered, even without cameras.
    combo->addItem(QStringLiteral("default"), 0);
    const struct {
        const char *query;
        const char *text;
        int data;
    } modes[] = {
        {"camera has_marker_mode_accurate c%02d", "accurate", 1},
        {"camera has_marker_mode_fast c%02d", "fast", 2},
    };
    // Example: three present cameras where c02 replies "no" to the fast query leave "default" and
    // "accurate" in the combo.
    for (const auto &mode : modes) {
        bool offered = true;
        for (int r = 0; r < rows(); ++r) {
            if (cell(r, CameraColumn::Missing).toBool())
                continue;
            char text[IOManager::TextSize] = "";
            // Queries are 1-based, so row 0 asks for c01. Any reply other than exactly "no" counts
            // as having the mode, unlike display settings, which need "yes".
            if (m_ioManager->getString(text, mode.query, r + 1) != 0 || std::strcmp(text, "no") == 0)
                offered = false;
        }
        if (offered)
            combo->addItem(QLatin1String(mode.text), mode.data);
    }
}

void OverviewWdg::fillCameraModes()
{
    ui->comboBox_cameraMode->clear();
    // Needs a row and protocol 1.15; otherwise the combo stays empty and refreshCameraMode
    // disables it.
    if (rows() < 1 || !atLeast(15))
        return;
    int n = 0;
    bool replied = false;
    // The first row with camera modes, even one whose count query fails; its descriptions become
    // the combo texts.
    int first = -1;
    for (int r = 0; r < rows(); ++r) {
        if (!cell(r, CameraColumn::HasCameraMode).toBool())
            continue;
        if (first < 0)
            first = r;
        int modes = 0;
        if (getCount(m_ioManager, &modes, CountLimit::Numbered, "camera number_of_modes c%02d", r + 1) != 0)
            continue;
        // n ends as the smallest count among cameras with modes that reply; failed queries are
        // passed over. Example: counts 4, 6 and a failure give n = 4.
        n = replied ? std::min(n, modes) : modes;
        replied = true;
    }
    // Agreement is checked against row 0's descriptions, while the texts come from row first.
    if (!cameraModesAgree(n, rows()) || n <= 0)
        return;
    // Ids run "m01" to "mNN". A mode whose description query fails is left out, so an item's index
    // need not match its mode number; its data holds the id.
    for (int m = 1; m <= n; ++m) {
        char text[IOManager::TextSize] = "";
        if (m_ioManager->getString(text, "camera mode_desc c%02d m%02d", first + 1, m) == 0)
            ui->comboBox_cameraMode->addItem(withoutQuotes(text), QStringLiteral("m") + twoDigits(m));
    }
}

QString OverviewWdg::cameraModeDescription(int row, const QString &id)
{
    // Empty for a row without camera modes or when the query fails. Example: row 0 with "m02" asks
    // "camera mode_desc c01 m02".
    if (!cell(row, CameraColumn::HasCameraMode).toBool())
        return QString();
    char text[IOManager::TextSize] = "";
    if (m_ioManager->getString(text, "camera mode_desc c%02d %s", row + 1, id.toLatin1().constData()) != 0)
        return QString();
    return withoutQuotes(text);
}

// Camera modes are offered for all cameras only when every present camera
// describes modes 1 to n as the first one does.
bool OverviewWdg::cameraModesAgree(int n, int rowCount)
{
    if (rowCount <= 0)
        return false;
    // A single row agrees with itself even when n is 0; fillCameraModes still rejects n <= 0
    // afterwards.
    if (rowCount == 1)
        return true;
    if (n <= 0)
        return false;
    // The reference is row 0's descriptions, read even when row 0 is missing or has no modes; then
    // every entry is empty.
    QStringList reference;
    for (int m = 1; m <= n; ++m)
        reference << cameraModeDescription(0, QStringLiteral("m") + twoDigits(m));
    for (int r = 1; r < rowCount; ++r) {
        // Missing rows are skipped, but rows without camera modes are not. Their empty
        // descriptions differ from a non-empty reference and withdraw the offer for all cameras.
        if (cell(r, CameraColumn::Missing).toBool())
            continue;
        for (int m = 1; m <= n; ++m)
            if (cameraModeDescription(r, QStringLiteral("m") + twoDigits(m)) != reference.at(m - 1))
                return false;
    }
    return true;
}

// Every display setting that at least one present camera has.
void OverviewWdg::fillDisplayModes()
{
    ui->comboBox_displayMode->clear();
    int n = 0;
    // Needs protocol 1.15, a row and a successful count; otherwise the combo stays empty.
    if (!atLeast(15) || rows() < 1
        || getCount(m_ioManager, &n, CountLimit::Numbered, "camera number_of_display_settings") != 0)
        return;
    QList<QByteArray> ids;
    // Settings are numbered t01 to tNN; a setting whose id query fails is dropped.
    for (int t = 1; t <= n; ++t) {
        char id[IOManager::TextSize] = "";
        if (m_ioManager->getString(id, "camera display_setting_id t%02d", t) == 0)
            ids << QByteArray(id);
    }
    for (const QByteArray &id : ids) {
        bool supported = false;
        // Stops at the first present camera that answers exactly "yes"; failed queries count as
        // not supported.
        for (int r = 0; r < rows() && !supported; ++r) {
            if (cell(r, CameraColumn::Missing).toBool())
                continue;
            char has[IOManager::TextSize] = "";
            supported = m_ioManager->getString(has, "camera has_display_setting c%02d %s", r + 1, id.constData()) == 0
                && std::strcmp(has, Yes) == 0;
        }
        if (!supported)
            continue;
        char description[IOManager::TextSize] = "";
        // Without a description the id itself is shown, quotes removed.
        const QString text = m_ioManager->getString(description, "camera display_setting_desc %s", id.constData()) == 0
            ? withoutQuotes(description) : QString::fromLatin1(id).remove(QLatin1Char('"'));
        // The data is the raw id, which refreshDisplayMode compares with the DisplayMode cells.
        ui->comboBox_displayMode->addItem(text, QString::fromLatin1(id));
    }
}

// --- refreshes from the table (quiet) --------------------------------------

void OverviewWdg::refreshFlashIntensity()
{
    // Skipped while the slider writes the cells. Each of those writes raises itemChanged. After
    // the first of several cells changed, no position would match yet, and the slider would be
    // reset to 0 and disabled in the middle of the write.
    if (m_flashSliderMoving || !m_model)
        return;
    // -1 when the intensities are not one common fraction of the cameras' maxima, for example
    // after one camera was edited alone in the table; the global control then turns unchecked and
    // disabled.
    const int step = m_flashSteps.findStep(m_model);
    const bool found = step >= 0;
    m_reacting = false;
    ui->checkBox_flash_intensity->setChecked(found);
    ui->label_noFlash->setEnabled(found);
    ui->label_maxFlash->setEnabled(found);
    ui->horizontalSlider_flash_intensity->setEnabled(found);
    ui->horizontalSlider_flash_intensity->setValue(found ? step : 0);
    m_reacting = true;
}

void OverviewWdg::refreshMarkerMode()
{
    // Any value other than 1 (accurate) or 2 (fast) reads as 0, default.
    const auto modeOf = [this](int r) {
        const int mode = cell(r, CameraColumn::MarkerMode).toInt();
        return mode == 1 || mode == 2 ? mode : 0;
    };
    bool same = true;
    for (int r = 1; r < rows(); ++r)
        same = same && modeOf(r) == modeOf(0);
    // With no rows, same stays true and common is 0, so "default" is shown checked.
    const int common = rows() > 0 ? modeOf(0) : 0;
    m_reacting = false;
    ui->checkBox_globalMarkerMode->setChecked(same);
    ui->comboBox_globalMarkerMode->setEnabled(same);
    // findData gives -1 for a mode fillMarkerModes did not offer, leaving the combo blank.
    ui->comboBox_globalMarkerMode->setCurrentIndex(ui->comboBox_globalMarkerMode->findData(same ? common : 0));
    m_reacting = true;
}

void OverviewWdg::refreshMaxNumberOfMarkers()
{
    bool same = true;
    int largest = 0;
    for (int r = 0; r < rows(); ++r) {
        const int number = cell(r, CameraColumn::MarkerMaxNumber).toInt();
        // Every row is compared with row 0. The spin box shows the largest number, which is the
        // common one when all agree, clamped to the spin box range.
        same = same && number == cell(0, CameraColumn::MarkerMaxNumber).toInt();
        largest = r == 0 ? number : std::max(largest, number);
    }
    m_reacting = false;
    ui->checkBox_globalMaximumNumberOfMarkers->setChecked(same);
    ui->spinBox_globalMaximumNumberOfMarkers->setEnabled(same);
    ui->spinBox_globalMaximumNumberOfMarkers->setValue(largest);
    m_reacting = true;
}

void OverviewWdg::refreshMarkerSizeLimits()
{
    double maxPercent = 0;
    double maxPixels = 0;
    for (int r = 0; r < rows(); ++r) {
        // Both maxima are the smallest over all rows: the limit itself, and the chip size times
        // the limit. Example: limits 10 and 8 with chip sizes 20 and 30 give 8 and min(200, 240) =
        // 200.
        const double limit = cell(r, CameraColumn::MarkerSizeLimit).toDouble();
        const double pixels = cell(r, CameraColumn::ChipSize).toDouble() * limit;
        maxPercent = r == 0 ? limit : std::min(maxPercent, limit);
        maxPixels = r == 0 ? pixels : std::min(maxPixels, pixels);
    }
    // setMaximum can lower a spin box's value and emit valueChanged; being quiet here keeps that
    // out of the table. With no rows, both maxima become 0.
    m_reacting = false;
    ui->doubleSpinBox_globalMaximumSizeOfMarkers->setMaximum(maxPercent);
    ui->doubleSpinBox_globalMinimumSizeOfMarkers->setMaximum(maxPixels);
    m_reacting = true;
}

void OverviewWdg::refreshMaxMarkerSize()
{
    bool same = true;
    double largest = 0;
    for (int r = 0; r < rows(); ++r) {
        const double size = cell(r, CameraColumn::MarkerMaxSize).toDouble();
        same = same && size == cell(0, CameraColumn::MarkerMaxSize).toDouble();
        // largest starts at 0, so negative sizes never show; when all agree, row 0's value is
        // shown instead.
        largest = std::max(largest, size);
    }
    m_reacting = false;
    ui->checkBox_globalMaximumSizeOfMarker->setChecked(same);
    ui->doubleSpinBox_globalMaximumSizeOfMarkers->setEnabled(same);
    ui->doubleSpinBox_globalMaximumSizeOfMarkers->setValue(
        same && rows() > 0 ? cell(0, CameraColumn::MarkerMaxSize).toDouble() : largest);
    m_reacting = true;
}

void OverviewWdg::refreshMinMarkerSize()
{
    bool same = true;
    double smallest = 10000;
    for (int r = 0; r < rows(); ++r) {
        const double size = cell(r, CameraColumn::MarkerMinSize).toDouble();
        same = same && size == cell(0, CameraColumn::MarkerMinSize).toDouble();
        smallest = std::min(smallest, size);
    }
    m_reacting = false;
    ui->checkBox_globalMinimumSizeOfMarker->setChecked(same);
    ui->doubleSpinBox_globalMinimumSizeOfMarkers->setEnabled(same);
    // With no rows nothing is set, and the spin box keeps its earlier value.
    if (same && rows() > 0)
        ui->doubleSpinBox_globalMinimumSizeOfMarkers->setValue(cell(0, CameraColumn::MarkerMinSize).toDouble());
    else if (!same)
        ui->doubleSpinBox_globalMinimumSizeOfMarkers->setValue(smallest);
    m_reacting = true;
}

// The item of combo whose data is the text that every camera offering the
// setting (column has) holds in column value; -1 when they differ or none
// offers it.
int OverviewWdg::commonItemIndex(int has, int value, const QComboBox *combo) const
{
    QString common;
    bool any = false;
    for (int r = 0; r < rows(); ++r) {
        if (!cell(r, has).toBool())
            continue;
        const QString id = cell(r, value).toString();
        // Rows without the feature are ignored, so a camera lacking it does not break agreement
        // among the others.
        if (any && id != common)
            return -1;
        common = id;
        any = true;
    }
    // Example: two cameras with modes both at "m02", plus one without modes, select the item whose
    // data is "m02".
    for (int i = 0; any && i < combo->count(); ++i)
        if (combo->itemData(i).toString() == common)
            return i;
    return -1;
}

int OverviewWdg::commonDisplayIntensity() const
{
    // The shared value of all cameras offering it, or -1 when they differ or none offers it: 40
    // and 40 give 40, 40 and 60 give -1.
    int common = -1;
    for (int r = 0; r < rows(); ++r) {
        if (!cell(r, CameraColumn::HasDisplayIntensity).toBool())
            continue;
        const int value = cell(r, CameraColumn::DisplayIntensity).toInt();
        if (common >= 0 && value != common)
            return -1;
        common = value;
    }
    return common;
}

void OverviewWdg::refreshCameraMode()
{
    m_reacting = false;
    // Needs protocol 1.15, a camera with modes and a filled combo; fillCameraModes leaves the
    // combo empty when the cameras' modes disagree.
    if (atLeast(15) && anyRowTrue(CameraColumn::HasCameraMode) && ui->comboBox_cameraMode->count() > 0) {
        const int i = commonItemIndex(CameraColumn::HasCameraMode, CameraColumn::CameraModeData, ui->comboBox_cameraMode);
        ui->comboBox_cameraMode->setCurrentIndex(i);
        ui->comboBox_cameraMode->setEnabled(i >= 0);
        // The check box stays usable even when the cameras differ. Checking it only enables the
        // combo; nothing is written until an item is activated.
        ui->checkBox_cameraMode->setEnabled(true);
        ui->checkBox_cameraMode->setChecked(i >= 0);
    } else {
        ui->comboBox_cameraMode->setCurrentIndex(-1);
        ui->comboBox_cameraMode->setEnabled(false);
        ui->checkBox_cameraMode->setChecked(false);
        ui->checkBox_cameraMode->setEnabled(false);
    }
    m_reacting = true;
}

// Unlike the camera mode, nothing here enables the check box again.
void OverviewWdg::refreshDisplayMode()
{
    m_reacting = false;
    // An empty combo is not caught here; commonItemIndex then returns -1 and the box is unchecked.
    if (atLeast(15) && anyRowTrue(CameraColumn::HasDisplayMode)) {
        const int i = commonItemIndex(CameraColumn::HasDisplayMode, CameraColumn::DisplayMode, ui->comboBox_displayMode);
        ui->comboBox_displayMode->setCurrentIndex(i);
        ui->comboBox_displayMode->setEnabled(i >= 0);
        ui->checkBox_displayMode->setChecked(i >= 0);
    } else {
        ui->comboBox_displayMode->setCurrentIndex(-1);
        ui->comboBox_displayMode->setEnabled(false);
        ui->checkBox_displayMode->setChecked(false);
        ui->checkBox_displayMode->setEnabled(false);
    }
    m_reacting = true;
}

void OverviewWdg::refreshDisplayIntensity()
{
    const bool offered = atLeast(15) && anyRowTrue(CameraColumn::HasDisplayIntensity);
    // -1 when not offered or when the cameras differ; the slider then shows 0 and is disabled.
    const int value = offered ? commonDisplayIntensity() : -1;
    ui->horizontalSlider_displayIntensity->setEnabled(value >= 0);
    // Only setValue is quiet. The value slot still updates the percent label, but it does not
    // write the table or start the send timer.
    m_reacting = false;
    ui->horizontalSlider_displayIntensity->setValue(std::max(value, 0));
    m_reacting = true;
    ui->label_displayIntensityPercent->setEnabled(value >= 0);
    ui->checkBox_displayIntensity->setChecked(value >= 0);
    if (!offered)
        ui->checkBox_displayIntensity->setEnabled(false);
}

void OverviewWdg::refreshReflexCheckBoxes()
{
    const int staticOn = countTrue(CameraColumn::StaticReflexSuppr);
    // Checked only when at least one camera has it on and the count of rows on equals the count of
    // rows offering it. Example: three cameras offer it and two have it on, so 2 != 3 and the box
    // is unchecked.
    ui->checkBox_static_reflex_skip->setChecked(staticOn > 0 && staticOn == countTrue(CameraColumn::HasStaticReflexSuppr));
    const int dynamicOn = countTrue(CameraColumn::DynReflexSuppr);
    ui->checkBox_dynamic_reflex_skip->setChecked(dynamicOn > 0 && dynamicOn == countTrue(CameraColumn::HasDynReflexSuppr));
}

// Hides the reflex suppression check boxes that no camera offers; never
// shows them again.
void OverviewWdg::refreshReflexVisibility()
{
    int n = 0;
    // Asks the controller rather than the table, for cameras c01 to cNN by the controller's own
    // count; a failed count leaves both check boxes as they are.
    if (getCount(m_ioManager, &n, CountLimit::Cameras, "camera number_of_cameras") != 0)
        return;
    const auto offering = [this, n](const char *query) {
        int count = 0;
        for (int k = 1; k <= n; ++k) {
            char text[IOManager::TextSize] = "";
            // Only an exact "yes" counts; a failed query or any other reply does not.
            if (m_ioManager->getString(text, query, k) == 0 && std::strcmp(text, Yes) == 0)
                ++count;
        }
        return count;
    };
    if (offering("camera has_static_reflex_skip c%02d") == 0)
        ui->checkBox_static_reflex_skip->hide();
    if (offering("camera has_dynamic_reflex_skip c%02d") == 0)
        ui->checkBox_dynamic_reflex_skip->hide();
}

// --- showing ---------------------------------------------------------------

void OverviewWdg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_model)
        return;
    // All refreshes below run with tracking off; it is switched back on only after the widths are
    // set.
    m_model->setTrackChanges(false);
    // Rebuilt before refreshFlashIntensity, which matches the table against it, so the rows and
    // maxima read for this opening are the ones used.
    m_flashSteps.rebuild(m_model);
    refreshFlashIntensity();
    refreshReflexVisibility();
    refreshMarkerMode();
    refreshMaxNumberOfMarkers();
    refreshMarkerSizeLimits();
    refreshMaxMarkerSize();
    refreshMinMarkerSize();
    // These use the combos filled by refreshFromModel; if a combo is empty, its control ends
    // disabled.
    refreshCameraMode();
    refreshDisplayMode();
    refreshDisplayIntensity();

    adjustSize();
    ui->tableView->resizeColumnsToContents();
    // The sum of the visible column widths plus 2: visible columns of 40, 120 and 60 give a
    // minimum width of 222.
    int width = 2;
    for (int c = 0; c < CameraColumn::Count; ++c)
        width += ui->tableView->isColumnHidden(c) ? 0 : ui->tableView->columnWidth(c);
    ui->tableView->setMinimumWidth(width);
    m_model->setTrackChanges(true);

    // A new layout of the dialog for the table's new width.
    if (m_dialog) {
        const QSize size = m_dialog->size();
        m_dialog->resize(size + QSize(2, 2));
        m_dialog->resize(size);
    }
    // Last, after the dialog's new layout, because it reads the widgets' current widths.
    alignEditorWidths();
}

void OverviewWdg::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A pending live preview is not sent once the page is left.
    m_displayIntensityTimer.stop();
}

void OverviewWdg::alignEditorWidths()
{
    QWidget *const combos[] = {ui->comboBox_cameraMode, ui->comboBox_displayMode, ui->comboBox_modulatedFlash};
    // The slider and its percent label count as one editor with 6 pixels added. Example: combos of
    // 150, 200 and 180 and a pair of 120 + 40 + 6 = 166 give two combos a minimum of 200 and the
    // slider 154.
    const int pair = ui->horizontalSlider_displayIntensity->width() + ui->label_displayIntensityPercent->width() + 6;
    int widest = pair;
    for (QWidget *w : combos)
        widest = std::max(widest, w->width());
    for (QWidget *w : combos)
        if (w->width() < widest)
            w->setMinimumWidth(widest);
    if (pair < widest)
        ui->horizontalSlider_displayIntensity->setMinimumWidth(widest - ui->label_displayIntensityPercent->width() - 6);
}

void OverviewWdg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit onEscapePressed();
    // Every key ends here: Return must not reach the dialog's default button.
    event->accept();
}

// --- the table's own changes -----------------------------------------------

void OverviewWdg::onModelItemChanged(QStandardItem *)
{
    // Runs for every cell change, including those written by this page's own controls. The
    // refreshes only set controls quietly, so they do not write back into the table.
    refreshFlashIntensity();
    refreshReflexCheckBoxes();
    refreshCameraMode();
}

// The static reflex suppression cells have no editor: a press toggles them.
void OverviewWdg::onTableClickedEvent(const QModelIndex &index)
{
    if (index.column() != CameraColumn::StaticReflexSuppr
        || !cell(index.row(), CameraColumn::HasStaticReflexSuppr).toBool())
        return;
    // Only rows offering static suppression toggle; the new value is the opposite of what the cell
    // shows.
    write(index.row(), index.column(), !index.data(Qt::DisplayRole).toBool());
}

// --- global controls -------------------------------------------------------

void OverviewWdg::on_checkBox_flash_intensity_stateChanged(int state)
{
    // Only enables or disables the slider; unchecking leaves the intensities in the table
    // unchanged.
    if (!m_reacting)
        return;
    const bool on = state == Qt::Checked;
    ui->label_noFlash->setEnabled(on);
    ui->label_maxFlash->setEnabled(on);
    ui->horizontalSlider_flash_intensity->setEnabled(on);
}

void OverviewWdg::on_horizontalSlider_flash_intensity_valueChanged(int value)
{
    if (!m_reacting || !m_model)
        return;
    // The flag covers the whole write, for the reason given in refreshFlashIntensity.
    m_flashSliderMoving = true;
    m_flashSteps.applyStep(value, m_model);
    m_flashSliderMoving = false;
}

void OverviewWdg::on_checkBox_static_reflex_skip_clicked(bool checked)
{
    // clicked rather than stateChanged, so only a user click writes; setChecked in
    // refreshReflexCheckBoxes does not get here. Rows without static suppression keep their cell.
    for (int r = 0; r < rows(); ++r)
        if (cell(r, CameraColumn::HasStaticReflexSuppr).toBool())
            write(r, CameraColumn::StaticReflexSuppr, checked);
}

void OverviewWdg::on_checkBox_dynamic_reflex_skip_clicked(bool checked)
{
    // The same rule for dynamic suppression: rows that do not offer it keep their cell.
    for (int r = 0; r < rows(); ++r)
        if (cell(r, CameraColumn::HasDynReflexSuppr).toBool())
            write(r, CameraColumn::DynReflexSuppr, checked);
}

void OverviewWdg::on_checkBox_cameraMode_stateChanged(int state)
{
    // Only enables the combo; nothing reaches the table until an item is activated.
    ui->comboBox_cameraMode->setEnabled(state == Qt::Checked);
}

void OverviewWdg::on_comboBox_cameraMode_activated(int index)
{
    // activated comes from the user only, so no m_reacting guard is needed here.
    const QString id = ui->comboBox_cameraMode->itemData(index).toString();
    for (int r = 0; r < rows(); ++r) {
        // Every row gets the id and its own description, including rows without camera modes,
        // whose description comes back empty.
        write(r, CameraColumn::CameraModeData, id);
        write(r, CameraColumn::CameraModeText, cameraModeDescription(r, id));
    }
}

void OverviewWdg::on_checkBox_displayIntensity_stateChanged(int state)
{
    ui->horizontalSlider_displayIntensity->setEnabled(state == Qt::Checked);
    ui->label_displayIntensityPercent->setEnabled(state == Qt::Checked);
}

void OverviewWdg::on_horizontalSlider_displayIntensity_valueChanged(int value)
{
    // The label follows every value, quiet refreshes included.
    ui->label_displayIntensityPercent->setText(QStringLiteral("%1%").arg(value));
    if (!m_reacting)
        return;
    // Every row gets the value, including those without a display intensity; only the send passes
    // over them.
    writeAll(CameraColumn::DisplayIntensity, value);
    // Only the last change within 500 ms goes to the cameras.
    m_displayIntensityTimer.start(500);
}

void OverviewWdg::onSendDisplayIntensityCommand()
{
    // Below protocol 1.15 the table still holds the value, but no command goes out.
    if (!atLeast(15))
        return;
    // Sent as a fraction: slider value 75 goes out as 0.75.
    const double x = ui->horizontalSlider_displayIntensity->value() / 100.0;
    for (int r = 0; r < rows(); ++r)
        if (cell(r, CameraColumn::HasDisplayIntensity).toBool())
            m_ioManager->setParameter("camera display_intensity c%02d %f", r + 1, x);
}

void OverviewWdg::on_checkBox_displayMode_stateChanged(int state)
{
    ui->comboBox_displayMode->setEnabled(state == Qt::Checked);
}

void OverviewWdg::on_comboBox_displayMode_activated(int index)
{
    // Writes the raw id from the item data to every row, including rows without display modes.
    writeAll(CameraColumn::DisplayMode, ui->comboBox_displayMode->itemData(index));
}

void OverviewWdg::on_checkBox_modulated_toggled(bool on)
{
    if (!m_reacting)
        return;
    if (on) {
        // Checking turns on the first camera in the list and does not clear the flag on other
        // rows.
        ui->comboBox_modulatedFlash->setCurrentIndex(0);
        const QVariant row = ui->comboBox_modulatedFlash->itemData(0);
        // Invalid when the list is empty; nothing is written then.
        if (row.isValid())
            write(row.toInt(), CameraColumn::ModFlashActive, 1);
    } else {
        ui->comboBox_modulatedFlash->setCurrentIndex(-1);
        // Unchecking clears the flag on every row.
        writeAll(CameraColumn::ModFlashActive, 0);
    }
}

void OverviewWdg::on_comboBox_modulatedFlash_activated(int index)
{
    // Clears every row and then sets the chosen item's row, so one row at most stays active.
    writeAll(CameraColumn::ModFlashActive, 0);
    if (index >= 0)
        write(ui->comboBox_modulatedFlash->itemData(index).toInt(), CameraColumn::ModFlashActive, 1);
}

void OverviewWdg::on_checkBox_globalMarkerMode_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    ui->comboBox_globalMarkerMode->setEnabled(on);
    // Checking the box applies the current choice to every row at once; during a quiet refresh,
    // the activated slot's m_reacting check stops that write.
    if (on)
        on_comboBox_globalMarkerMode_activated(ui->comboBox_globalMarkerMode->currentIndex());
}

void OverviewWdg::on_comboBox_globalMarkerMode_activated(int index)
{
    if (!m_reacting)
        return;
    const QString text = ui->comboBox_globalMarkerMode->itemText(index);
    // Goes by the item text, not its data: "accurate" writes 1, "fast" 2, and anything else,
    // "default" included, 0.
    writeAll(CameraColumn::MarkerMode,
             text == QLatin1String("accurate") ? 1 : text == QLatin1String("fast") ? 2 : 0);
}

void OverviewWdg::on_checkBox_globalMaximumNumberOfMarkers_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    ui->spinBox_globalMaximumNumberOfMarkers->setEnabled(on);
    // Checking applies the current value to every row; the value slot's m_reacting check keeps
    // quiet refreshes out.
    if (on)
        on_spinBox_globalMaximumNumberOfMarkers_valueChanged(ui->spinBox_globalMaximumNumberOfMarkers->value());
}

void OverviewWdg::on_spinBox_globalMaximumNumberOfMarkers_valueChanged(int value)
{
    if (m_reacting)
        writeAll(CameraColumn::MarkerMaxNumber, value);
}

void OverviewWdg::on_checkBox_globalMaximumSizeOfMarker_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    ui->doubleSpinBox_globalMaximumSizeOfMarkers->setEnabled(on);
    // Checking writes the current maximum to every row, with the same m_reacting rule as the other
    // marker check boxes.
    if (on)
        on_doubleSpinBox_globalMaximumSizeOfMarkers_valueChanged(ui->doubleSpinBox_globalMaximumSizeOfMarkers->value());
}

void OverviewWdg::on_checkBox_globalMinimumSizeOfMarker_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    ui->doubleSpinBox_globalMinimumSizeOfMarkers->setEnabled(on);
    // Checking writes the current minimum to every row, which may raise the maximums as its value
    // slot does.
    if (on)
        on_doubleSpinBox_globalMinimumSizeOfMarkers_valueChanged(ui->doubleSpinBox_globalMinimumSizeOfMarkers->value());
}

// The minimum diameter (pixels) never exceeds the maximum (percent of the
// chip size, taken at the first camera's chip size) in pixels.
void OverviewWdg::on_doubleSpinBox_globalMaximumSizeOfMarkers_valueChanged(double value)
{
    if (!m_reacting || rows() < 1)
        return;
    // Example: a first-row chip size of 20 and a maximum of 5 give a limit of 100, so a minimum of
    // 120 is lowered to 100 in the spin box and in every row.
    const double limit = cell(0, CameraColumn::ChipSize).toDouble() * value;
    if (ui->doubleSpinBox_globalMinimumSizeOfMarkers->value() > limit) {
        // This re-enters the minimum's value slot, which writes the column too; the writeAll below
        // repeats that write.
        ui->doubleSpinBox_globalMinimumSizeOfMarkers->setValue(limit);
        writeAll(CameraColumn::MarkerMinSize, limit);
    }
    writeAll(CameraColumn::MarkerMaxSize, value);
}

void OverviewWdg::on_doubleSpinBox_globalMinimumSizeOfMarkers_valueChanged(double value)
{
    if (!m_reacting || rows() < 1)
        return;
    const double chipSize = cell(0, CameraColumn::ChipSize).toDouble();
    // A minimum above the first row's limit raises the maximum spin box to value / chipSize, which
    // re-enters the slot above. Each row then gets its own value / chip size, so every camera's
    // limit holds. Rows with chip size 0 keep their maximum.
    if (value > chipSize * ui->doubleSpinBox_globalMaximumSizeOfMarkers->value()) {
        if (chipSize != 0)
            ui->doubleSpinBox_globalMaximumSizeOfMarkers->setValue(value / chipSize);
        for (int r = 0; r < rows(); ++r) {
            const double own = cell(r, CameraColumn::ChipSize).toDouble();
            if (own != 0)
                write(r, CameraColumn::MarkerMaxSize, value / own);
        }
    }
    // Written last, so it overwrites any lowered minimum the re-entered maximum slot may have
    // written.
    writeAll(CameraColumn::MarkerMinSize, value);
}

#include "moc_overviewwdg.cpp"
