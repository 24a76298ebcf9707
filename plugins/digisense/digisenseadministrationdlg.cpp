/*
 * Builds and drives the modal hand administration dialog. The constructor creates the form, hides
 * several controls, creates the helper dialogs and attaches all six hand tables to the one hand
 * model. Each opening runs prepareOpening before exec. prepareOpening asks the controller through
 * m_link about lock, availability and tactile state, then rebuilds every model and reapplies
 * column layouts and remembered row selections. A single-shot timer fits the column widths once
 * the dialog is on screen. Current-row changes in any table funnel into updateSelectionButtons,
 * writes to the hand model into onModelItemChanged, and page switches start and stop the page
 * timers.
 */
#include "digisenseadministrationdlg.h"

#include "backendversions.h"
#include "bodyloaddlg.h"
#include "bodysavedlg.h"
#include "geometrydialogs.h"
#include "iomanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBox>

// This is a file-scope function because Q_INIT_RESOURCE must not be expanded inside a namespace.
static void initDigisenseResources()
{
    Q_INIT_RESOURCE(digisense);
}

DigisenseAdministrationDlg::DigisenseAdministrationDlg(IOManager *io, QWidget *mainWindow, BackendVersions *versions)
    : QDialog(mainWindow), m_link(io), m_io(io), m_mainWindow(mainWindow), m_versions(versions)
{
    // The resources must be registered before the icons below are loaded from their ":/res" paths.
    initDigisenseResources();
    // buildForm creates the widgets that every following line dereferences, so it has to come
    // first.
    buildForm();
    checkBox_selectAll_tl->hide();
    checkBox_selectAll_tl->setEnabled(false);
    pushButton_apply_tl->hide();
    checkbox_recalibration_bc->hide();
    pushButton_cancel->hide();
    progressBar_tl->setValue(0);

    m_lockIcon = QIcon(QStringLiteral(":/res/lock.png"));
    m_greenIcon = QIcon(QStringLiteral(":/res/green.png"));
    m_yellowIcon = QIcon(QStringLiteral(":/res/yellow.png"));
    m_redIcon = QIcon(QStringLiteral(":/res/red.png"));
    m_greenStoneIcon = QIcon(QStringLiteral(":/res/greenStone.png"));
    m_yellowStoneIcon = QIcon(QStringLiteral(":/res/yellowStone.png"));
    m_redStoneIcon = QIcon(QStringLiteral(":/res/redStone.png"));
    // The body file directory starts at the user's home directory and is handed on to the save
    // dialog below.
    m_lastBodyFileDir = QDir::homePath();

    // The geometry dialogs get this dialog as their parent and are deleted with it. The body
    // dialogs have no parent and are owned by the unique_ptr members instead.
    m_geometrySaveDlg = new GeometrySaveDlg(io, versions, this);
    m_geometryLoadDlg = new GeometryLoadDlg(io, versions, this);
    m_geometryDeleteDlg = new GeometryDeleteDlg(io, versions, this);
    // Deleting a geometry rebuilds the hand model, so every hand table drops the removed geometry.
    connect(m_geometryDeleteDlg, &GeometryDeleteDlg::geometryRemoved, this, &DigisenseAdministrationDlg::refreshHandModel);

    // The shared body file dialogs take the hand body class and the
    // dialog's icon; the library's setters stand for the constructor
    // arguments of the older form.
    m_bodyLoadDlg.reset(new BodyLoadDlg);
    m_bodyLoadDlg->setIOManager(io);
    m_bodyLoadDlg->setBackendVersions(versions);
    m_bodySaveDlg.reset(new BodySaveDlg);
    m_bodySaveDlg->setIOManager(io);
    m_bodySaveDlg->setBackendVersions(versions);
    m_bodySaveDlg->setWindowIcon(windowIcon());
    m_bodySaveDlg->setLastDirectory(m_lastBodyFileDir);

    toolBox->setCurrentIndex(PageSettings);

    // HandColumns is the enum's closing entry, so the model gets one column per enum value. The
    // label list must keep the same order.
    m_handModel.setColumnCount(HandColumns);
    m_handModel.setHorizontalHeaderLabels({tr("Hand ID"), tr("Name"), tr("Geometry"), tr("Simulate 5 fingers"),
                                           tr("Model"), tr("Serial"), tr("Feedback Gain"), tr("Target library ID"),
                                           tr("Cal."), tr("Is Cal."), tr("Fingers")});
    // All six pages show the same model, so an edit made on one page appears on every other page.
    for (QTableView *v : {tableView_selectedHands_ft, tableView_selectedHands_tl, tableView_selectedHands_bc,
                          tableView_selectedHands_ftc, tableView_selectedHands_tf, tableView_selectedHands_tt}) {
        v->setModel(&m_handModel);
        v->horizontalHeader()->setSectionsClickable(false);
        v->verticalHeader()->hide();
        v->verticalHeader()->setDefaultSectionSize(23);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // This overrides the single selection set in the loop: the geometry calibration table only
    // displays the hands.
    tableView_selectedHands_ftc->setSelectionMode(QAbstractItemView::NoSelection);
    // The checkbox delegate sits on Simulate in the two tables whose pages onModelItemChanged
    // forwards that column from. The slider delegate on Gain is placed the same way.
    tableView_selectedHands_ft->setItemDelegateForColumn(HandSimulate, &m_checkboxDelegate);
    tableView_selectedHands_ftc->setItemDelegateForColumn(HandSimulate, &m_checkboxDelegate);
    tableView_selectedHands_tf->setItemDelegateForColumn(HandGain, &m_sliderDelegate);
    tableView_selectedHands_tt->setItemDelegateForColumn(HandGain, &m_sliderDelegate);

    for (QTableView *v : {tableView_availableGeometries_ft, tableView_tactileDevices_tf}) {
        v->horizontalHeader()->setSectionsClickable(false);
        v->horizontalHeader()->setStretchLastSection(true);
        v->verticalHeader()->setDefaultSectionSize(23);
        v->verticalHeader()->hide();
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    tableView_targets_tl->horizontalHeader()->setSectionsClickable(false);
    tableView_targets_tl->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_targets_tl->setSelectionBehavior(QAbstractItemView::SelectItems);
    tableView_targets_tl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_targets_tl->verticalHeader()->setDefaultSectionSize(23);
    tableView_targets_tl->verticalHeader()->hide();

    m_geometryModel.setColumnCount(6);
    m_geometryModel.setHorizontalHeaderLabels(
        {tr("ID"), tr("Geometry"), tr("Handedness"), tr("Fingers"), tr("Creation date"), tr("Available for hand ID")});
    tableView_availableGeometries_ft->setModel(&m_geometryModel);
    m_tactileDeviceModel.setColumnCount(5);
    m_tactileDeviceModel.setHorizontalHeaderLabels({tr("Model"), tr("Serial"), tr("sVendor"), tr("sModel"), tr("sSerial")});
    tableView_tactileDevices_tf->setModel(&m_tactileDeviceModel);
    m_targetModel.setColumnCount(6);
    m_targetModel.setHorizontalHeaderLabels(
        {tr("ID"), tr("Short Name"), tr("Name"), tr("Is Tracked"), tr("Used"), tr("Accept")});
    tableView_targets_tl->setModel(&m_targetModel);
    // Column 5 of the target table is Accept, which is edited through the same checkbox delegate.
    tableView_targets_tl->setItemDelegateForColumn(5, &m_checkboxDelegate);

    // The enabling rules follow the current rows, also when a rebuild of a
    // table takes them away.
    for (QTableView *v : {tableView_selectedHands_ft, tableView_selectedHands_tl, tableView_selectedHands_bc,
                          tableView_selectedHands_ftc, tableView_selectedHands_tf, tableView_selectedHands_tt,
                          tableView_availableGeometries_ft, tableView_targets_tl, tableView_tactileDevices_tf})
        connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &DigisenseAdministrationDlg::updateSelectionButtons);
    // Every write to the hand model raises itemChanged, including the dialog's own setText calls,
    // so onModelItemChanged runs for those writes too.
    connect(&m_handModel, &QStandardItemModel::itemChanged, this, &DigisenseAdministrationDlg::onModelItemChanged);
    connect(&m_tactileDeviceTimer, &QTimer::timeout, this, &DigisenseAdministrationDlg::updateModelTactileDevices);
    connect(&m_imageTimer_ftc, &QTimer::timeout, this, &DigisenseAdministrationDlg::update_image_ftc);
    // Slot wiring comes last, once all widgets and timers exist. connectSlotsByName binds each
    // on_<object>_<signal> slot by the widget's object name.
    connectPageTimers();
    QMetaObject::connectSlotsByName(this);
}

DigisenseAdministrationDlg::~DigisenseAdministrationDlg()
{
    // Stops the page timers before the members are torn down.
    stopTimers();
}

bool DigisenseAdministrationDlg::protocolAtLeast(int major, int minor) const
{
    // Without backend versions, every query gated on the protocol version counts as unsupported.
    if (!m_versions)
        return false;
    const VersionTriple &v = m_versions->protocolVersion;
    // Example: protocol 1.9 against (1, 2) gives true, because the majors are equal and 9 >= 2.
    // Protocol 0.20 against (1, 2) gives false. Protocol 2.0 against (1, 9) gives true from the
    // major alone.
    return v.major > major || (v.major == major && v.minor >= minor);
}

void DigisenseAdministrationDlg::report(const QString &text) const
{
    m_link.report(text);
}

// ---------------------------------------------------------------- opening

bool DigisenseAdministrationDlg::isConfigLocked()
{
    // Before protocol 1.9 the query is never sent, because && short-circuits. A failed query or
    // any reply other than "no" counts as unlocked.
    QString reply;
    return protocolAtLeast(1, 9) && m_link.getText(&reply, "config is_changeable") && reply == QLatin1String("no");
}

bool DigisenseAdministrationDlg::isDigisenseAvailable()
{
    QString reply;
    return protocolAtLeast(0, 17) && m_link.getText(&reply, "digisense available") && reply == QLatin1String("yes");
}

bool DigisenseAdministrationDlg::isTactileAvailable()
{
    QString reply;
    return protocolAtLeast(1, 2) && m_link.getText(&reply, "digisense tactile_available")
           && reply == QLatin1String("yes");
}

// Unlike the other availability checks, this one has no protocol gate and reports a failed query
// before returning false.
bool DigisenseAdministrationDlg::isRadioAvailable()
{
    QString reply;
    if (!m_link.getText(&reply, "oxawpan available")) {
        report(QStringLiteral("Error ln931: Unable to get OXA radio availability"));
        return false;
    }
    return reply == QLatin1String("yes");
}

int DigisenseAdministrationDlg::update_and_exec_page_settings()
{
    toolBox->setCurrentIndex(PageSettings);
    return update_and_exec();
}

int DigisenseAdministrationDlg::update_and_exec_page_calibration()
{
    toolBox->setCurrentIndex(PageCustom);
    return update_and_exec();
}

// The single-shot timer is queued before exec blocks. It therefore fires inside exec's event loop,
// after the dialog is shown, so fitColumns sees real widget widths.
int DigisenseAdministrationDlg::update_and_exec()
{
    prepareOpening();
    QTimer::singleShot(107, this, &DigisenseAdministrationDlg::onShowDlg);
    return exec();
}

void DigisenseAdministrationDlg::prepareOpening()
{
    // setControlsEnabled is called twice, and the second call decides the outcome; it still
    // honours the lock because it reads m_locked. Locked and available gives off. Unlocked and
    // unavailable gives off. Unlocked and available gives on. The body save button follows
    // m_available alone.
    m_locked = isConfigLocked();
    setWindowIcon(m_locked ? m_lockIcon : (m_mainWindow ? m_mainWindow->windowIcon() : QIcon()));
    setControlsEnabled(!m_locked);
    m_available = isDigisenseAvailable();
    setControlsEnabled(m_available);
    label_error->setText(m_available ? QString() : tr("<b><font color=red>Digisense is not available!</font></b>"));

    // The hand count and its limit label are read even when finger tracking is unavailable.
    readNumberOfHands();
    updateMaxHandsLabel();

    if (m_available) {
        refreshAll();
        setupHandView_ft();
        setupHandView_tl();
        setupHandView_bc();
        setupHandView_ftc();
        setupHandView_tf();
        setupHandView_tt();
        // currentChanged does not fire when the opening lands on the page already shown. Without
        // this start, the tactile timer would stay stopped after closeDialog stopped it.
        if (toolBox->currentIndex() == PageTactile && !m_tactileDeviceTimer.isActive())
            m_tactileDeviceTimer.start(5000);
        updateSelectButton_ft();
        updateDeselectButton_ft();
        updateDeleteButton_ft();
        updateSelectButton_tf();
        updateDeselectButton_tf();
        updateSelectButton_tl();
        updateDeselectButton_tl();
        updateTestButtons_tt();
        updateButtons_bc();
    }
}

void DigisenseAdministrationDlg::onShowDlg()
{
    fitColumns();
}

void DigisenseAdministrationDlg::refreshAll()
{
    refreshHandModel();
    for (QTableView *v : {tableView_selectedHands_ft, tableView_selectedHands_tl, tableView_selectedHands_bc,
                          tableView_selectedHands_ftc, tableView_selectedHands_tf, tableView_selectedHands_tt})
        v->setModel(&m_handModel);
    m_checkboxDelegate.setModel(&m_handModel);
    m_sliderDelegate.setModel(&m_handModel);
    refreshGeometryModel();
    // The geometry ID column stays in the model but is hidden. Resizing the hidden column 0 has no
    // visible effect.
    tableView_availableGeometries_ft->setColumnHidden(0, true);
    for (int c : {0, 1, 3, 4})
        tableView_availableGeometries_ft->resizeColumnToContents(c);
    // selectRow ignores a remembered row that no longer exists in the rebuilt model.
    selectRow(tableView_availableGeometries_ft, m_geometryRow);
    updateModelTactileDevices();
    // Only Model and Serial remain visible. The hidden sSerial column still holds the value that
    // updateSelectButton_tf compares against.
    for (int c : {3, 4, 2})
        tableView_tactileDevices_tf->setColumnHidden(c, true);
    selectRow(tableView_tactileDevices_tf, m_tactileDeviceRow);
    readTargetLibrary();
    refreshTargetModel();
    setupTargetView();
    pushButton_cancel_tl->setEnabled(false);
    refreshTactileState();
    fillGeometryNames();
    fillThimbleSets();
    updateFingerSetPicture();
    readCalibrationHandedness();
    // The progress bar restarts at zero on every opening.
    progressBar_tl->setValue(0);
    refreshCalibrationStatus();
    checkCustomCalibration();
    // This runs after the hand model has been rebuilt, because the flags are set on the new items.
    updateGainEditable();
}

void DigisenseAdministrationDlg::readTactileEnabled()
{
    QString reply;
    // Any failed query or reply other than "yes" leaves tactile feedback shown as off.
    const bool on = m_link.getText(&reply, "digisense tactile_enabled") && reply == QLatin1String("yes");
    // setChecked emits stateChanged synchronously, so the slot connected by name runs for this
    // programmatic change while m_handlersArmed is false.
    m_handlersArmed = false;
    checkBox_tfActive->setChecked(on);
    // On a locked controller the tables keep the disabled state the lock gave them.
    if (!m_locked) {
        tableView_selectedHands_tf->setEnabled(checkBox_tfActive->isChecked());
        tableView_tactileDevices_tf->setEnabled(checkBox_tfActive->isChecked());
    }
    m_handlersArmed = true;
}

void DigisenseAdministrationDlg::refreshTactileState()
{
    if (!isDigisenseAvailable())
        return;
    // Tactile feedback needs both the radio and tactile support. If either is missing, the
    // checkbox is forced off with the same disarming and both tactile tables are disabled.
    if (isRadioAvailable() && isTactileAvailable()) {
        readTactileEnabled();
        return;
    }
    m_handlersArmed = false;
    checkBox_tfActive->setChecked(false);
    m_handlersArmed = true;
    if (!m_locked) {
        tableView_selectedHands_tf->setEnabled(false);
        tableView_tactileDevices_tf->setEnabled(false);
    }
}

void DigisenseAdministrationDlg::setFtcControlsEnabled(bool e)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             label_handGeometryName_ftc, comboBox_geoName_ftc, label_handedness_ftc, radioButton_left_ftc,
             radioButton_right_ftc, label_fingerSet_ftc, comboBox_fingerSet_ftc, checkBox_3_5_ftc, label_picture_ftc,
             label_9, label_pic1__ftc, label, label_pic2_ftc, label_6, pushButton_calibrate_ftc})
        w->setEnabled(e);
}

void DigisenseAdministrationDlg::setControlsEnabled(bool e)
{
    label_numberOfHands->setEnabled(e);
    // The lock overrides the argument, so no call can enable these widgets on a locked controller.
    const bool on = m_locked ? false : e;
    for (QWidget *w : std::initializer_list<QWidget *>{
             spinBox_numberOfHands, tableView_selectedHands_ft, tableView_availableGeometries_ft, pushButton_select_ft,
             pushButton_deselect_ft, pushButton_load_ft, pushButton_delete_ft, tableView_selectedHands_tl,
             pushButton_select_tl, pushButton_deselect_tl, pushButton_calibrate_tl, pushButton_cancel_tl,
             tableView_selectedHands_bc, label_png_bc, pushButton_load_bc, pushButton_calibrate_bc,
             tableView_selectedHands_ftc, checkBox_tfActive, tableView_selectedHands_tf, tableView_tactileDevices_tf,
             pushButton_select_tf, pushButton_deselect_tf, tableView_selectedHands_tt, frame_tt})
        w->setEnabled(on);
    setFtcControlsEnabled(on);
    pushButton_save_bc->setEnabled(m_available);
}

// ---------------------------------------------------------------- views

namespace {
// Shows every column not listed in hidden, so a column hidden by an earlier layout reappears. A
// resize mode is applied only to indices within the header's count; other columns keep their
// current mode.
void setUpColumns(QTableView *view, const QList<int> &hidden, const QList<QPair<int, QHeaderView::ResizeMode>> &modes)
{
    QHeaderView *h = view->horizontalHeader();
    h->setStretchLastSection(false);
    for (int c = 0; c < view->model()->columnCount(); ++c)
        view->setColumnHidden(c, hidden.contains(c));
    for (const auto &m : modes)
        if (m.first < h->count())
            h->setSectionResizeMode(m.first, m.second);
}
const QHeaderView::ResizeMode RTC = QHeaderView::ResizeToContents;
const QHeaderView::ResizeMode Stretch = QHeaderView::Stretch;
}

void DigisenseAdministrationDlg::setupHandView_ft()
{
    // Visible columns are Hand ID, Name, Geometry, Simulate and Cal. Name stretches to take the
    // remaining width.
    setUpColumns(tableView_selectedHands_ft, {4, 5, 6, 7, 9, 10}, {{0, RTC}, {1, Stretch}, {2, RTC}, {3, RTC}, {8, RTC}});
    selectRow(tableView_selectedHands_ft, m_handRow_ft);
}

void DigisenseAdministrationDlg::setupHandView_tl()
{
    setUpColumns(tableView_selectedHands_tl, {3, 4, 5, 6, 7, 9, 10}, {{0, RTC}, {1, Stretch}, {2, RTC}, {8, RTC}});
    selectRow(tableView_selectedHands_tl, m_handRow_tl);
}

void DigisenseAdministrationDlg::setupHandView_bc()
{
    setUpColumns(tableView_selectedHands_bc, {3, 4, 5, 6, 7, 9, 10}, {{0, RTC}, {1, Stretch}, {2, RTC}, {8, RTC}});
    selectRow(tableView_selectedHands_bc, m_handRow_bc);
}

void DigisenseAdministrationDlg::setupHandView_ftc()
{
    // No row is restored here because this table allows no selection.
    setUpColumns(tableView_selectedHands_ftc, {4, 5, 6, 7, 9, 10}, {{0, RTC}, {1, Stretch}, {2, RTC}, {3, RTC}, {8, RTC}});
}

void DigisenseAdministrationDlg::setupHandView_tf()
{
    // The tactile pages show Hand ID, Name, Model, Serial, Gain and Cal.
    setUpColumns(tableView_selectedHands_tf, {2, 3, 7, 9, 10},
                 {{0, RTC}, {1, Stretch}, {4, RTC}, {5, RTC}, {6, RTC}, {8, RTC}});
    selectRow(tableView_selectedHands_tf, m_handRow_tf);
}

void DigisenseAdministrationDlg::setupHandView_tt()
{
    setUpColumns(tableView_selectedHands_tt, {2, 3, 7, 9, 10},
                 {{0, RTC}, {1, Stretch}, {4, RTC}, {5, RTC}, {6, RTC}, {8, RTC}});
    selectRow(tableView_selectedHands_tt, m_handRow_tt);
}

void DigisenseAdministrationDlg::setupTargetView()
{
    setUpColumns(tableView_targets_tl, {0, 3, 5}, {{1, RTC}, {2, Stretch}, {4, RTC}});
    selectRow(tableView_targets_tl, m_targetRow);
}

int DigisenseAdministrationDlg::currentRow(QTableView *view)
{
    // Returns -1 when the view has no current index. Every enabling rule treats that as "no row
    // chosen".
    return view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

void DigisenseAdministrationDlg::selectRow(QTableView *view, int row)
{
    // Skips negative rows, a missing model and rows beyond the end, without reporting anything.
    if (row >= 0 && view->model() && row < view->model()->rowCount())
        view->selectRow(row);
}

QString DigisenseAdministrationDlg::handText(int row, int column) const
{
    QStandardItem *item = m_handModel.item(row, column);
    // A missing cell reads as an empty string, which the enabling rules take to mean nothing is
    // assigned.
    return item ? item->text() : QString();
}

bool DigisenseAdministrationDlg::setHandText(int row, int column, const QString &text)
{
    QStandardItem *item = m_handModel.item(row, column);
    if (!item)
        return false;
    // setText raises itemChanged, so this write also goes through onModelItemChanged.
    item->setText(text);
    return true;
}

void DigisenseAdministrationDlg::fitColumns()
{
    // Hidden columns count as zero width.
    auto w = [](QTableView *v, int c) { return v->isColumnHidden(c) ? 0 : v->columnWidth(c); };
    auto fit = [&](QTableView *v, const QList<int> &others) {
        v->resizeColumnsToContents();
        int width = v->width();
        for (int c : others)
            width -= w(v, c);
        // Name gets whatever the other columns leave. Example: a 600 px view with columns 0, 2, 3
        // and 8 at 40, 120, 90 and 30 leaves 320, and Name is set to 318. A narrower view never
        // makes it smaller than 20.
        v->setColumnWidth(1, qMax(20, width - 2));
    };
    fit(tableView_selectedHands_ft, {0, 2, 3, 8});
    fit(tableView_selectedHands_ftc, {0, 2, 3, 8});
    fit(tableView_selectedHands_tl, {0, 2, 8});
    fit(tableView_selectedHands_bc, {0, 2, 8});
    tableView_targets_tl->resizeColumnsToContents();
    tableView_targets_tl->setColumnWidth(2, qMax(20, tableView_targets_tl->width() - w(tableView_targets_tl, 1)
                                                         - w(tableView_targets_tl, 4) - 2));
    for (QTableView *v : {tableView_selectedHands_tf, tableView_selectedHands_tt}) {
        v->resizeColumnsToContents();
        v->setColumnWidth(4, 100);
        // The rest of the width is split between Name and Model. Example: 700 - 40 - 80 - 100 - 30
        // - 2 = 448, so each gets 224.
        const int share = (v->width() - w(v, 0) - w(v, 5) - w(v, 6) - w(v, 8) - 2) / 2;
        v->setColumnWidth(1, qMax(20, share));
        v->setColumnWidth(4, qMax(20, share));
    }
    // The device table's Model column takes half of the view's width.
    tableView_tactileDevices_tf->setColumnWidth(0, tableView_tactileDevices_tf->width() / 2);
}

// ---------------------------------------------------------------- enabling

void DigisenseAdministrationDlg::updateDeleteButton_ft()
{
    // On a locked controller none of these rules touch the button, so it keeps the state
    // setControlsEnabled gave it.
    if (!m_locked)
        pushButton_delete_ft->setEnabled(m_geometryModel.rowCount() > 0);
}

void DigisenseAdministrationDlg::updateSelectButton_ft()
{
    // Selecting needs a current row in both the hand table and the geometry table.
    if (!m_locked)
        pushButton_select_ft->setEnabled(currentRow(tableView_selectedHands_ft) >= 0
                                         && currentRow(tableView_availableGeometries_ft) >= 0);
}

void DigisenseAdministrationDlg::updateDeselectButton_ft()
{
    if (m_locked)
        return;
    const int h = currentRow(tableView_selectedHands_ft);
    // Deselecting only makes sense for a hand that already has a geometry.
    pushButton_deselect_ft->setEnabled(h >= 0 && !handText(h, HandGeometry).isEmpty());
}

void DigisenseAdministrationDlg::updateSelectButton_tl()
{
    // Unlike the other rules, this one explicitly disables the button when locked.
    if (m_locked) {
        pushButton_select_tl->setEnabled(false);
        return;
    }
    // Both target library buttons also follow the calibrate button, so they are off whenever
    // calibration is not offered.
    pushButton_select_tl->setEnabled(currentRow(tableView_selectedHands_tl) >= 0
                                     && currentRow(tableView_targets_tl) >= 0 && pushButton_calibrate_tl->isEnabled());
}

void DigisenseAdministrationDlg::updateDeselectButton_tl()
{
    if (m_locked)
        return;
    const int h = currentRow(tableView_selectedHands_tl);
    pushButton_deselect_tl->setEnabled(h >= 0 && !handText(h, HandTargetLibrary).isEmpty()
                                       && pushButton_calibrate_tl->isEnabled());
}

void DigisenseAdministrationDlg::updateButtons_bc()
{
    if (m_locked)
        return;
    const bool row = currentRow(tableView_selectedHands_bc) >= 0;
    label_png_bc->setEnabled(row);
    pushButton_load_bc->setEnabled(row);
    pushButton_calibrate_bc->setEnabled(row);
}

void DigisenseAdministrationDlg::updateSelectButton_tf()
{
    if (m_locked)
        return;
    const int h = currentRow(tableView_selectedHands_tf);
    const int d = currentRow(tableView_tactileDevices_tf);
    bool on = checkBox_tfActive->isChecked() && h >= 0 && d >= 0;
    if (on) {
        auto device = [this, d](int c) {
            QStandardItem *i = m_tactileDeviceModel.item(d, c);
            return i ? i->text() : QString();
        };
        const QString model = device(0);
        const bool same = handText(h, HandModel) == model
                          && handText(h, HandSerial).rightJustified(6, QLatin1Char('0'))
                                 == device(4).rightJustified(6, QLatin1Char('0'));
        // Offered only when the device row has a model and is not the device already assigned to
        // this hand.
        on = !model.isEmpty() && !same;
    }
    pushButton_select_tf->setEnabled(on);
}

void DigisenseAdministrationDlg::updateDeselectButton_tf()
{
    if (m_locked)
        return;
    const int h = currentRow(tableView_selectedHands_tf);
    // Deselecting needs tactile feedback on and a device model assigned to the hand.
    pushButton_deselect_tf->setEnabled(checkBox_tfActive->isChecked() && h >= 0
                                       && !handText(h, HandModel).isEmpty());
}

void DigisenseAdministrationDlg::updateTestButtons_tt()
{
    if (m_locked)
        return;
    const bool active = checkBox_tfActive->isChecked();
    tableView_selectedHands_tt->setEnabled(active);
    const int h = currentRow(tableView_selectedHands_tt);
    // The test buttons need tactile feedback on and a hand with both a device model and a serial.
    const bool on = active && h >= 0 && !handText(h, HandSerial).isEmpty() && !handText(h, HandModel).isEmpty();
    for (QPushButton *b : {pushButton_handTest_tt, pushButton_testFinger1_tt, pushButton_testFinger2_tt,
                           pushButton_testFinger3_tt})
        b->setEnabled(on);
}

void DigisenseAdministrationDlg::updateSelectionButtons()
{
    // Nothing is offered while finger tracking is not available.
    if (!m_available)
        return;
    // Each rule reads only current rows and cell texts, so their order does not matter.
    updateSelectButton_ft();
    updateDeselectButton_ft();
    updateSelectButton_tl();
    updateDeselectButton_tl();
    updateButtons_bc();
    updateSelectButton_tf();
    updateDeselectButton_tf();
    updateTestButtons_tt();
}

void DigisenseAdministrationDlg::updateGainEditable()
{
    for (int r = 0; r < m_handModel.rowCount(); ++r) {
        QStandardItem *gain = m_handModel.item(r, HandGain);
        if (!gain)
            continue;
        // Gain is editable only for a hand with both a geometry and a serial. Otherwise the flags
        // are replaced with NoItemFlags, which also makes the cell neither enabled nor selectable.
        const bool editable = !handText(r, HandGeometry).isEmpty() && !handText(r, HandSerial).isEmpty();
        gain->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags);
    }
}

// ---------------------------------------------------------------- events

QTableView *DigisenseAdministrationDlg::currentHandView() const
{
    // Maps the tool box index to that page's hand table, and returns null for any other index.
    switch (toolBox->currentIndex()) {
    case PageSettings: return tableView_selectedHands_ft;
    case PageTargetLibrary: return tableView_selectedHands_tl;
    case PageCustom: return tableView_selectedHands_bc;
    case PageGeometryCalibration: return tableView_selectedHands_ftc;
    case PageTactile: return tableView_selectedHands_tf;
    case PageTactileTest: return tableView_selectedHands_tt;
    default: return nullptr;
    }
}

void DigisenseAdministrationDlg::onModelItemChanged(QStandardItem *)
{
    QTableView *view = currentHandView();
    // This works from the current cell of the shown page's table rather than the item passed in.
    // It does nothing without a current cell.
    if (!view || !view->currentIndex().isValid())
        return;
    const int page = toolBox->currentIndex();
    const int row = view->currentIndex().row();
    const int column = view->currentIndex().column();
    // A Name edit is applied from any page. Simulate and Gain are applied only from the pages
    // whose tables carry their delegates. Changes in any other column are ignored.
    if (column == HandName) {
        applyHandDescription(row);
    } else if (column == HandSimulate && (page == PageSettings || page == PageGeometryCalibration)) {
        applySimulate5Fingers(row);
    } else if (column == HandGain && (page == PageTactile || page == PageTactileTest)) {
        applyFeedbackGain(row);
    }
}

void DigisenseAdministrationDlg::keyPressEvent(QKeyEvent *event)
{
    const int pages = toolBox->count();
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_6) {
        // Keys 1 to 6 pick pages 0 to 5; Key_3, for example, opens PageCustom. A key beyond the
        // page count is swallowed without a page change.
        const int page = key - Qt::Key_1;
        if (page < pages)
            toolBox->setCurrentIndex(page);
        return;
    }
    if (key == Qt::Key_F3) {
        const int i = toolBox->currentIndex();
        // F3 steps back and wraps from the first page to the last. F4, the same key that opens the
        // dialog from the main window, steps forward and wraps to the first page.
        toolBox->setCurrentIndex(i <= 0 ? pages - 1 : i - 1);
        return;
    }
    if (key == Qt::Key_F4) {
        const int i = toolBox->currentIndex();
        toolBox->setCurrentIndex(i >= pages - 1 ? 0 : i + 1);
        return;
    }
    // All other keys go to QDialog, so Escape still reaches reject.
    QDialog::keyPressEvent(event);
}

void DigisenseAdministrationDlg::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so fitColumns works with the new width.
    QDialog::resizeEvent(event);
    fitColumns();
}

void DigisenseAdministrationDlg::on_toolBox_currentChanged(int index)
{
    updateTestButtons_tt();
    fitColumns();
    auto stop = [](QTimer &t) {
        if (t.isActive())
            t.stop();
    };
    // Each page that has a timer starts it and stops the others; QTimer::start on a running timer
    // restarts it. The measurement timer is not started here. Every other page stops all four
    // timers.
    switch (index) {
    case PageGeometryCalibration:
        m_imageTimer_ftc.start(400);
        stop(m_trackedTimer_tl);
        stop(m_measurementTimer_tl);
        stop(m_tactileDeviceTimer);
        break;
    case PageTargetLibrary:
        m_trackedTimer_tl.start(603);
        stop(m_tactileDeviceTimer);
        stop(m_imageTimer_ftc);
        break;
    case PageTactile:
        m_tactileDeviceTimer.start(5000);
        stop(m_trackedTimer_tl);
        stop(m_measurementTimer_tl);
        stop(m_imageTimer_ftc);
        break;
    default:
        stopTimers();
        break;
    }
}

void DigisenseAdministrationDlg::stopTimers()
{
    for (QTimer *t : {&m_imageTimer_ftc, &m_measurementTimer_tl, &m_trackedTimer_tl, &m_tactileDeviceTimer})
        if (t->isActive())
            t->stop();
}

void DigisenseAdministrationDlg::closeDialog()
{
    stopTimers();
    // Both accept and reject end here, so exec returns 1, QDialog::Accepted, whether the dialog is
    // left by Exit, Escape or the window's close button.
    done(1);
}

void DigisenseAdministrationDlg::on_pushButton_exit_clicked()
{
    accept();
}

void DigisenseAdministrationDlg::accept()
{
    closeDialog();
}

void DigisenseAdministrationDlg::reject()
{
    closeDialog();
}

#include "moc_digisenseadministrationdlg.cpp"
