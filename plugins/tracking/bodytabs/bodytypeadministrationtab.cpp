/*
 * Base of the body administration tabs. It keeps a map from body type to BodyTypeRecord, whose
 * rows mirror the controller's bodies as read through ioManager, and each query is gated by the
 * controller's protocol version. A subclass registers its types, then attaches a spin box and a
 * table to each. update_tab enables the children, reads every type (readType, then readBody and
 * readFilterState per row), rebuilds the tables from columnKinds with fillTable, and emits the
 * selection. The spin box and table handlers share selectedType and selectedRow. They write
 * counts, activeness, descriptions, resets and deletions to the controller, then re-read the
 * affected rows and refill the table.
 */
#include "bodytypeadministrationtab.h"

#include "controllercount.h"
#include "backendversions.h"
#include "filterdialog.h"
#include "iomanager.h"
#include "trackingsupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

// The pictures live in this static library; the linker keeps them only when
// something names their initialiser.
static void initBodyTabPictures()
{
    Q_INIT_RESOURCE(bodytabpictures);
}

namespace {

// fillTable stores 1 in this role only when the Delete or Reset action is possible. The click
// handler acts only on 1, so a cell showing the disabled icon does nothing.
const int ActionRole = Qt::UserRole + 1;   // 1: the Delete / Reset cell acts

QByteArray latin1(const QString &text)
{
    // Controller commands are built from Latin-1 bytes; characters that Latin-1 cannot hold are
    // replaced in the conversion.
    return text.toLatin1();
}

const char *yesNo(bool on)
{
    return on ? "yes" : "no";
}

// A field of a row record; the default value without a record.
template <typename T>
T fieldOf(const BodyRowRecord *row, T BodyRowRecord::*field)
{
    // Lets every accessor below answer false or an empty string for an unknown type or an
    // out-of-range row, instead of dereferencing a null record.
    return row ? row->*field : T();
}

}

BodyTypeAdministrationTab::BodyTypeAdministrationTab(IOManager *io, BackendVersions *versions, QWidget *parent)
    : QWidget(parent), ioManager(io), backendVersions(versions)
{
    // The resources must be initialised before the icons below load their ":/" paths, or the icons
    // come out empty.
    initBodyTabPictures();
    calibratedIcon = QIcon(QStringLiteral(":/green.png"));
    uncalibratedIcon = QIcon(QStringLiteral(":/red.png"));
    opticalIcon = QIcon(QStringLiteral(":/yellow.png"));
    deleteIcon = QIcon(QStringLiteral(":/118.png"));
    resetIcon = QIcon(QStringLiteral(":/48.png"));
}

bool BodyTypeAdministrationTab::protocolAtLeast(int major, int minor) const
{
    return tracking::protocolAtLeast(backendVersions, major, minor);
}

void BodyTypeAdministrationTab::postEvent(const QString &text)
{
    tracking::postEvent(ioManager, text);
}

// With question false, it only informs and returns false. With question true, it returns true only
// when Yes is pressed; No is the default button, so Enter declines.
bool BodyTypeAdministrationTab::warn(const QString &text, bool question)
{
    if (!question) {
        QMessageBox::warning(this, tr("Warning"), text);
        return false;
    }
    return QMessageBox::warning(this, tr("Warning"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

bool BodyTypeAdministrationTab::readsYes(const char *parameter)
{
    char reply[IOManager::TextSize] = "";
    // True only when the query succeeds and the reply is exactly "yes", so a failed query counts
    // as no. The parameter is passed as an argument to "%s", never as the format.
    return ioManager->getString(reply, "%s", parameter) == 0 && qstrcmp(reply, "yes") == 0;
}

void BodyTypeAdministrationTab::setUpBodyTable(QTableWidget *table, const QStringList &labels)
{
    table->setColumnCount(labels.size());
    table->setHorizontalHeaderLabels(labels);
    // Rows are cleared here; fillTable sets the row count once bodies are read. Single-row
    // selection matches the one selectedRow the tab keeps.
    table->setRowCount(0);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void BodyTypeAdministrationTab::sizeColumns(QTableWidget *table, int stretchColumn)
{
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(false);
    // The table is as wide as its shown columns' titles and cells need, with
    // room for a vertical scroll bar: the dialog grows rather than cut a
    // body's name or hide columns behind a scroll bar.
    // (The item view's size hint of a column is public, the table's own
    // override of it is not.)
    const QAbstractItemView *view = table;
    // The starting width is both frame edges plus the scroll bar. For example, a 1-pixel frame, a
    // 16-pixel bar and two shown columns needing 40 and 120 give a minimum of 2 + 16 + 40 + 120 =
    // 178. Hidden columns get a resize mode but add no width.
    int width = 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    for (int c = 0; c < table->columnCount(); ++c) {
        header->setSectionResizeMode(c, c == stretchColumn ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        if (!table->isColumnHidden(c))
            width += qMax(header->sectionSizeHint(c), view->sizeHintForColumn(c));
    }
    table->setMinimumWidth(width);
}

void BodyTypeAdministrationTab::updateLimitLabel(QSpinBox *spinBox, QLabel *label, const QString &notice)
{
    // The notice shows only when the spin box sits at its maximum, that is, when no further body
    // can be added; below that the label is empty.
    if (spinBox->value() < spinBox->maximum())
        label->clear();
    else
        label->setText(notice);
}

// --- the virtual operations' base behaviour -----------------------------------

QString BodyTypeAdministrationTab::tabTitle()
{
    // An empty title unless a subclass supplies one.
    return QString();
}

bool BodyTypeAdministrationTab::canOpenFilter()
{
    // Filter availability and the calibrated count come from the first type in key order, while
    // the selected body, of whatever type, must itself be calibrated. A locked configuration or an
    // empty map refuses at once.
    if (configLocked || types.isEmpty())
        return false;
    const QString first = types.firstKey();
    const BodyTypeRecord &record = types.first();
    return record.filterAvailable && !record.rows.isEmpty() && calibratedCount(first) > 0
           && isCalibrated(selectedType, selectedRow);
}

bool BodyTypeAdministrationTab::canCalibrate()
{
    // Any selected row qualifies, calibrated or not; -1 means nothing is selected.
    return !configLocked && selectedRow != -1;
}

bool BodyTypeAdministrationTab::canAdjust()
{
    return !configLocked && isCalibrated(selectedType, selectedRow);
}

bool BodyTypeAdministrationTab::canHybridCalibrate()
{
    // The last condition queries the controller afresh on every call, unlike the cached fields
    // before it, so it is checked last.
    return !configLocked && isActive(selectedType, selectedRow) && isCalibrated(selectedType, selectedRow)
           && !inertialSensor(selectedType, selectedRow).isEmpty() && isSensorPresent(selectedType, selectedRow);
}

void BodyTypeAdministrationTab::update_tab()
{
    // The order matters. Reading comes before updateView so the view shows fresh records, and the
    // selection is emitted last so listeners see the rebuilt state.
    setChildrenEnabled(!configLocked && isAvailable());
    readAll();
    updateView();
    emit selection_changed(selectedType, selectedRow);
}

void BodyTypeAdministrationTab::ON_activeConfigurationChanged()
{
}

void BodyTypeAdministrationTab::fillCustomCell(const QString &, int, int, QTableWidgetItem *)
{
}

// --- types, spin boxes and tables ------------------------------------------------

void BodyTypeAdministrationTab::registerBodyType(const QString &type)
{
    // Assigning a fresh record drops any spin box, table or rows attached earlier, so a type must
    // be registered before attachSpinBox and attachTable.
    types[type] = BodyTypeRecord();
    BodyTypeRecord &record = types[type];
    const QByteArray word = latin1(type);
    char reply[IOManager::TextSize] = "";
    // Below protocol 0.3 the description stays empty and no error is posted.
    if (protocolAtLeast(0, 3)) {
        if (ioManager->getString(reply, "body type_desc %s", word.constData()) == 0)
            record.typeDescription = tracking::withoutDoubleQuotes(reply);
        else
            postEvent(tr("Error: Unable to get description of bodytype %1").arg(type));
    }
    // Stays false unless the protocol is at least 1.12 and the controller answers exactly "yes".
    record.filterAvailable = false;
    if (protocolAtLeast(1, 12)) {
        reply[0] = '\0';
        if (ioManager->getString(reply, "filter6d available %s", word.constData()) == 0)
            record.filterAvailable = qstrcmp(reply, "yes") == 0;
        else
            postEvent(tr("Error: Unable to get availability of filter6d for bodytype %1").arg(type));
    }
}

void BodyTypeAdministrationTab::attachSpinBox(const QString &type, QSpinBox *spinBox)
{
    types[type].spinBox = spinBox;
    connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &BodyTypeAdministrationTab::ON_spinBox_valueChanged);
}

void BodyTypeAdministrationTab::attachTable(const QString &type, QTableWidget *table, const QVector<int> &columnKinds,
                                            const QString &idPattern)
{
    BodyTypeRecord &record = types[type];
    record.table = table;
    record.columnKinds = columnKinds;
    record.idPattern = idPattern;
    // All tables share these handlers. Each handler finds its type by comparing the sender with
    // every record's table.
    connect(table, &QTableWidget::itemChanged, this, &BodyTypeAdministrationTab::ON_tableWidget_itemChanged);
    connect(table, &QTableWidget::cellClicked, this, &BodyTypeAdministrationTab::ON_tableWidget_cellClicked);
    connect(table, &QTableWidget::cellDoubleClicked, this, &BodyTypeAdministrationTab::ON_tableWidget_cellDoubleClicked);
    connect(table, &QTableWidget::currentItemChanged, this,
            &BodyTypeAdministrationTab::ON_tableWidget_currentItemChanged);
}

void BodyTypeAdministrationTab::setChildrenEnabled(bool on)
{
    // Only direct children are touched; Qt disables their descendants along with them.
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        w->setEnabled(on);
}

// --- reading -----------------------------------------------------------------------

void BodyTypeAdministrationTab::readAll()
{
    // Records registered under an empty key are never read or filled.
    for (const QString &type : types.keys())
        if (!type.isEmpty()) {
            readType(type);
            fillTable(type);
        }
}

void BodyTypeAdministrationTab::readType(const QString &type)
{
    int n = 0;
    // Below protocol 0.3, n stays 0 with no error. A failed count is reported and also becomes 0,
    // which empties the table.
    if (protocolAtLeast(0, 3)
        && getCount(ioManager, &n, CountLimit::Numbered, "body number_of_bodies %s", latin1(type).constData()) != 0) {
        postEvent(tr("Error: Unable to get number of %1 bodies").arg(type));
        n = 0;
    }
    // Rows are resized before updateSpinBox because the spin box value is taken from rows.size().
    types[type].rows.resize(n);
    updateSpinBox(type);
    for (int i = 0; i < n; ++i)
        readBody(type, i);
    countSensorBodies(type);
}

void BodyTypeAdministrationTab::updateSpinBox(const QString &type)
{
    QSpinBox *spin = types.value(type).spinBox;
    if (!spin)
        return;
    // Showing the count never writes it: a maximum that failed or lies
    // below the bodies present would otherwise delete bodies.
    const QSignalBlocker quiet(spin);
    const int count = types.value(type).rows.size();
    spin->setMinimum(0);
    // For example, with 3 bodies present and readMaxNumber giving 2, the maximum becomes 3, so the
    // value 3 still fits.
    spin->setMaximum(std::max(readMaxNumber(type), count));
    spin->setValue(count);
}

void BodyTypeAdministrationTab::readBody(const QString &type, int row)
{
    // Guards the direct index into rows at the end. readBody only refreshes an existing row and
    // never grows the list.
    if (!types.contains(type) || row < 0 || row >= types[type].rows.size())
        return;
    const QByteArray word = latin1(type);
    const int number = row + 1;
    const QString nn = tracking::twoDigits(number);
    // The record starts from defaults and replaces the old one whole, so a field whose query is
    // skipped or fails reads false or empty afterwards, not its previous value.
    BodyRowRecord r;
    // One query: true with the value in reply; false after reporting.
    char reply[IOManager::TextSize];
    // Every format below takes the type word and then the body number, for example "body desc
    // <type> b03" for row 2. The failure text is translated, then filled with the type and the
    // two-digit number.
    const auto query = [&](const char *format, const char *failure) {
        reply[0] = '\0';
        if (ioManager->getString(reply, format, word.constData(), number) == 0)
            return true;
        postEvent(tr(failure).arg(type, nn));
        return false;
    };
    if (protocolAtLeast(0, 16) && query("body desc %s b%02d", "Error: Unable to get description of body %1 b%2 "))
        r.description = tracking::withoutDoubleQuotes(reply);
    // A reply of "none" means no target library, and targetLibrary stays empty.
    if (protocolAtLeast(1, 11) && query("body targetlib_name %s b%02d", "Error: Unable to get targetlib name of body %1 b%2")
        && qstrcmp(reply, "none") != 0)
        r.targetLibrary = QString::fromLatin1(reply);
    if (protocolAtLeast(1, 11) && query("body active %s b%02d", "Error: Unable to get activeness of body %1 b%2"))
        r.active = qstrcmp(reply, "yes") == 0;
    if (protocolAtLeast(0, 3) && query("body calibrated %s b%02d", "Error: Unable to get calibration state of body %1 b%2"))
        r.calibrated = qstrcmp(reply, "yes") == 0;
    if (protocolAtLeast(1, 11)
        && query("body recalibrated %s b%02d", "Error: Unable to get recalibrated state of body %1 b%2"))
        r.recalibrated = qstrcmp(reply, "yes") == 0;
    if (protocolAtLeast(1, 12) && query("body inertial_sensor %s b%02d", "Error: Unable to get inertial sensor of body %1 b%2")
        && qstrcmp(reply, "none") != 0) {
        r.inertialSensor = QString::fromLatin1(reply);
        // The hand-eye query runs only for a body with a sensor; a failure leaves handEye false.
        char handEye[IOManager::TextSize] = "";
        // The controller's sensor text goes as an argument, never as format.
        if (ioManager->getString(handEye, "inertial sensor_handeye %s", reply) == 0)
            r.handEye = qstrcmp(handEye, "none") != 0;
        else
            postEvent(tr("Error: Unable to get handeye status of sensor %1").arg(r.inertialSensor));
    }
    // Derived from the finished record, so a failed calibration query shows "not calibrated".
    r.calibrationText = calibrationTextOf(r);
    types[type].rows[row] = r;
    // Runs after the record is stored, because readFilterState reads and writes through types.
    readFilterState(type, row);
}

void BodyTypeAdministrationTab::readFilterState(const QString &type, int row)
{
    // Without filter availability, filterText keeps the empty value readBody has just stored.
    if (!types.value(type).filterAvailable || row < 0 || row >= types[type].rows.size())
        return;
    BodyRowRecord &r = types[type].rows[row];
    // Cleared first, so any failing query below leaves a blank cell rather than stale text.
    r.filterText.clear();
    if (!r.calibrated)
        return;
    const QByteArray word = latin1(type);
    const int number = row + 1;
    char reply[IOManager::TextSize] = "";
    if (ioManager->getString(reply, "body filter6d_enabled %s b%.2d", word.constData(), number) != 0)
        return;
    // Any reply other than "yes" shows "not active".
    if (qstrcmp(reply, "yes") != 0) {
        r.filterText = tr("not active");
        return;
    }
    char preset[IOManager::TextSize] = "";
    if (ioManager->getString(preset, "body filter6d_preset %s b%.2d", word.constData(), number) != 0)
        return;
    const QString presetId = QString::fromLatin1(preset);
    // A non-custom preset shows the controller's description of that preset; if that query fails,
    // the cell stays blank.
    if (!tracking::isCustomPreset(presetId)) {
        char description[IOManager::TextSize] = "";
        if (ioManager->getString(description, "filter6d preset_desc %s", preset) == 0)
            r.filterText = tracking::withoutDoubleQuotes(description);
        return;
    }
    double prediction = 0;
    // A failed prediction query is shown as 0.
    if (ioManager->getDouble(&prediction, "body filter6d_prediction %s b%.2d", word.constData(), number) != 0)
        prediction = 0;
    char mode[IOManager::TextSize] = "";
    ioManager->getString(mode, "body filter6d_mode %s b%.2d", word.constData(), number);
    char modeDescription[IOManager::TextSize] = "";
    ioManager->getString(modeDescription, "filter6d mode_desc %s", mode);
    const QString desc = tracking::withoutDoubleQuotes(modeDescription);
    double strength = 0;
    // Hybrid presets have no strength to read; their text is just prediction and mode.
    const bool hybrid = tracking::isHybridPreset(presetId);
    if (!hybrid && ioManager->getDouble(&strength, "body filter6d_strength %s b%.2d", word.constData(), number) != 0)
        strength = 0;
    r.filterText = customFilterText(hybrid, strength, prediction, desc);
}

void BodyTypeAdministrationTab::countSensorBodies(const QString &type)
{
    if (!types.contains(type))
        return;
    BodyTypeRecord &record = types[type];
    // Recounted from zero, so removed or reassigned sensors do not accumulate.
    record.sensorBodyCount = 0;
    for (const BodyRowRecord &r : record.rows)
        if (!r.inertialSensor.isEmpty())
            ++record.sensorBodyCount;
}

// Inertial tracking is available and its warm-up not running.
bool BodyTypeAdministrationTab::isSensorResettable()
{
    // Both queries must succeed. A failed warm-up query, like a running warm-up, makes resetting
    // unavailable.
    if (!protocolAtLeast(1, 12))
        return false;
    char reply[IOManager::TextSize] = "";
    if (ioManager->getString(reply, "inertial available") != 0 || qstrcmp(reply, "yes") != 0)
        return false;
    reply[0] = '\0';
    return ioManager->getString(reply, "inertial warmup") == 0 && qstrcmp(reply, "yes") != 0;
}

QIcon BodyTypeAdministrationTab::disabledIcon(const QIcon &icon) const
{
    const QList<QSize> sizes = calibratedIcon.availableSizes();
    // The size follows the calibrated icon's first available size, or 16 by 16 when it reports
    // none. The result holds only the Disabled-mode pixmap of the given icon.
    const QSize size = sizes.isEmpty() ? QSize(16, 16) : sizes.first();
    return QIcon(icon.pixmap(size, QIcon::Disabled, QIcon::Off));
}

void BodyTypeAdministrationTab::fillTable(const QString &type)
{
    if (!types.contains(type) || !types[type].table)
        return;
    // Asked once per fill, since it queries the controller, and then applied to every Reset cell.
    const bool sensorResettable = isSensorResettable();
    const BodyTypeRecord &record = types[type];
    QTableWidget *table = record.table;
    table->setRowCount(record.rows.size());
    for (int r = 0; r < record.rows.size(); ++r) {
        const BodyRowRecord &body = record.rows.at(r);
        for (int c = 0; c < record.columnKinds.size(); ++c) {
            // Every cell gets a new item on each fill, and setItem hands it to the table, which
            // drops the old one.
            auto *item = new QTableWidgetItem(QString());
            // The default is selectable and enabled but neither editable nor checkable; the cases
            // below widen or narrow this.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            switch (record.columnKinds.at(c)) {
            case IdColumn:
                item->setText(record.idPattern.arg(r + 1));
                break;
            case ActiveColumn:
                // Only active or calibrated bodies get a check box. A click on another Active cell
                // still reaches setBodyActive, whose calibration check ignores it.
                if (body.active || body.calibrated) {
                    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
                    item->setCheckState(body.active ? Qt::Checked : Qt::Unchecked);
                }
                break;
            case NameColumn:
                // Name cells alone are editable; an edit is committed through itemChanged once a
                // double click has armed descriptionEditing.
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
                item->setText(body.description);
                break;
            case CalibrationColumn:
                item->setText(body.calibrationText);
                // Enabled but not selectable, unlike the other cells.
                item->setFlags(Qt::ItemIsEnabled);
                // An uncalibrated body shows the greyed uncalibrated icon, and a body with a
                // sensor but no hand-eye calibration shows the optical icon. Every other
                // calibrated body shows the calibrated icon.
                if (!body.calibrated)
                    item->setIcon(disabledIcon(uncalibratedIcon));
                else if (!body.handEye && !body.inertialSensor.isEmpty())
                    item->setIcon(opticalIcon);
                else
                    item->setIcon(calibratedIcon);
                break;
            case FilterColumn:
                item->setText(body.filterText);
                break;
            case DeleteColumn: {
                const bool acts = canDeleteBody(body);
                item->setIcon(acts ? deleteIcon : disabledIcon(deleteIcon));
                item->setData(ActionRole, acts ? 1 : 0);
                break;
            }
            case ResetColumn: {
                const bool acts = canResetBody(body, sensorResettable);
                item->setIcon(acts ? resetIcon : disabledIcon(resetIcon));
                item->setData(ActionRole, acts ? 1 : 0);
                break;
            }
            default:
                // Reached for CustomColumn and for any kind value not listed above; the base
                // implementation leaves the item empty.
                fillCustomCell(type, r, c, item);
                break;
            }
            table->setItem(r, c, item);
        }
    }
}

// --- enablement and accessors ----------------------------------------------------

const BodyRowRecord *BodyTypeAdministrationTab::rowRecord(const QString &type, int row) const
{
    // constFind does not insert an empty record for an unknown type, unlike the non-const
    // subscript.
    const auto it = types.constFind(type);
    if (it == types.constEnd() || row < 0 || row >= it->rows.size())
        return nullptr;
    return &it->rows.at(row);
}

int BodyTypeAdministrationTab::bodyCount(const QString &type) const
{
    // value() yields a default record for an unknown type, so the count is 0.
    return types.value(type).rows.size();
}

QString BodyTypeAdministrationTab::description(const QString &type, int row) const
{
    return fieldOf(rowRecord(type, row), &BodyRowRecord::description);
}

QString BodyTypeAdministrationTab::calibrationText(const QString &type, int row) const
{
    return fieldOf(rowRecord(type, row), &BodyRowRecord::calibrationText);
}

QString BodyTypeAdministrationTab::filterText(const QString &type, int row) const
{
    return fieldOf(rowRecord(type, row), &BodyRowRecord::filterText);
}

QString BodyTypeAdministrationTab::inertialSensor(const QString &type, int row) const
{
    return fieldOf(rowRecord(type, row), &BodyRowRecord::inertialSensor);
}

QString BodyTypeAdministrationTab::targetLibrary(const QString &type, int row) const
{
    return fieldOf(rowRecord(type, row), &BodyRowRecord::targetLibrary);
}

bool BodyTypeAdministrationTab::isActive(const QString &type, int row) const
{
    return fieldOf(rowRecord(type, row), &BodyRowRecord::active);
}

bool BodyTypeAdministrationTab::isCalibrated(const QString &type, int row) const
{
    return fieldOf(rowRecord(type, row), &BodyRowRecord::calibrated);
}

bool BodyTypeAdministrationTab::isRecalibrated(const QString &type, int row) const
{
    return fieldOf(rowRecord(type, row), &BodyRowRecord::recalibrated);
}

bool BodyTypeAdministrationTab::hasHandEye(const QString &type, int row) const
{
    return fieldOf(rowRecord(type, row), &BodyRowRecord::handEye);
}

bool BodyTypeAdministrationTab::hasType(const QString &type) const
{
    return types.contains(type);
}

QString BodyTypeAdministrationTab::typeDescription(const QString &type) const
{
    return types.value(type).typeDescription;
}

bool BodyTypeAdministrationTab::filterAvailable(const QString &type) const
{
    return types.value(type).filterAvailable;
}

int BodyTypeAdministrationTab::sensorBodyCount(const QString &type) const
{
    return types.value(type).sensorBodyCount;
}

int BodyTypeAdministrationTab::calibratedCount(const QString &type) const
{
    int n = 0;
    for (const BodyRowRecord &r : types.value(type).rows)
        if (r.calibrated)
            ++n;
    return n;
}

// Reads the controller afresh rather than the cached record. The three queries run in order, and
// any failure is reported and answered false.
bool BodyTypeAdministrationTab::isSensorPresent(const QString &type, int row)
{
    if (row < 0 || type.isEmpty())
        return false;
    bool available = false;
    if (ioManager->getBool(&available, "inertial available") != 0) {
        postEvent(tr("Error: Unable to get info inertial tracking available"));
        return false;
    }
    if (!available)
        return false;
    char sensor[IOManager::TextSize] = "";
    if (ioManager->getString(sensor, "body inertial_sensor %s b%02d", latin1(type).constData(), row + 1) != 0) {
        postEvent(tr("Error: Unable to get info inertial sensor of body"));
        return false;
    }
    // An empty reply or "none" means no sensor is assigned.
    if (sensor[0] == '\0' || qstrcmp(sensor, "none") == 0)
        return false;
    bool present = false;
    if (ioManager->getBool(&present, "inertial sensor_present %s", sensor) != 0) {
        postEvent(tr("Error: Unable to get info inertial sensor is present"));
        return false;
    }
    return present;
}

// --- handlers ---------------------------------------------------------------------

void BodyTypeAdministrationTab::ON_spinBox_valueChanged(int num)
{
    auto *spin = qobject_cast<QSpinBox *>(sender());
    // Only a shown spin box writes; changes made while it is hidden do nothing here.
    if (!spin || !spin->isVisible())
        return;
    // Every type attached to this spin box is changed.
    for (const QString &type : types.keys())
        if (types.value(type).spinBox == spin)
            changeNumberOfBodies(type, num);
}

void BodyTypeAdministrationTab::changeNumberOfBodies(const QString &type, int n)
{
    if (!types.contains(type))
        return;
    const int old = types[type].rows.size();
    // An unchanged count returns early, writing nothing and emitting nothing.
    if (n == old)
        return;
    // Shrinking drops the trailing records; growing appends default records that the loop below
    // fills.
    types[type].rows.resize(n);
    // The controller's verdict is not awaited: the list follows the spin box.
    writeNumber(type, n);
    // When growing, the spin box range is read again before the new bodies are read. When
    // shrinking, a selection beyond the end moves to the last row, for example row 4 with n 3
    // becomes 2, and n 0 gives -1.
    if (n > old) {
        updateSpinBox(type);
        for (int i = old; i < n; ++i)
            readBody(type, i);
    } else if (selectedRow >= n) {
        selectedRow = n - 1;
    }
    emit selection_changed(selectedType, selectedRow);
    countSensorBodies(type);
    // The sensor count is recounted before fillTable, so the table and sensorBodyCount agree.
    fillTable(type);
    updateView();
}

void BodyTypeAdministrationTab::ON_tableWidget_cellClicked(int iRow, int iCol)
{
    auto *table = qobject_cast<QTableWidget *>(sender());
    if (!table || !table->isVisible())
        return;
    QTableWidgetItem *item = table->item(iRow, iCol);
    // A cell without an item does nothing, not even a selection change.
    if (!item)
        return;
    // Making the item current also raises currentItemChanged, which sets the same selection.
    table->setCurrentItem(item);
    for (const QString &type : types.keys()) {
        // A copy is enough, because this loop only reads the record and clears other tables.
        const BodyTypeRecord record = types.value(type);
        if (!record.table)
            continue;
        // Other tables lose their selection, so only one body looks selected across all tables.
        if (record.table != table) {
            record.table->clearSelection();
            continue;
        }
        selectedType = type;
        selectedRow = iRow;
        emit selection_changed(type, iRow);
        // The selection has already changed, even when the cell then takes no action.
        if (!(item->flags() & Qt::ItemIsEnabled) || iCol >= record.columnKinds.size())
            continue;
        switch (record.columnKinds.at(iCol)) {
        case ActiveColumn:
            // Passes the check state the cell shows at the time of the click; setBodyActive
            // ignores uncalibrated bodies.
            setBodyActive(type, iRow, item->checkState() == Qt::Checked);
            emit selection_changed(selectedType, selectedRow);
            break;
        case FilterColumn:
            if (record.filterAvailable && isCalibrated(type, iRow)) {
                FilterDialog filter(ioManager, this, backendVersions);
                // The type "standard" is passed as index 0 and every other type as 1. The dialog
                // runs modally, so the filter state is read again only after it closes.
                filter.update_and_exec(type == QLatin1String("standard") ? 0 : 1, iRow);
                readFilterState(type, iRow);
                fillTable(type);
            }
            break;
        case DeleteColumn:
            // Acts only when fillTable marked the action possible, so a greyed icon does nothing.
            if (item->data(ActionRole).toInt() == 1)
                deleteBody(type, iRow);
            break;
        case ResetColumn:
            if (item->data(ActionRole).toInt() == 1)
                resetBody(type, iRow);
            break;
        default:
            break;
        }
    }
}

void BodyTypeAdministrationTab::ON_tableWidget_currentItemChanged(QTableWidgetItem *item, QTableWidgetItem *)
{
    auto *table = qobject_cast<QTableWidget *>(sender());
    if (!table || !item || !table->isVisible())
        return;
    for (const QString &type : types.keys()) {
        QTableWidget *own = types.value(type).table;
        if (!own)
            continue;
        if (own == table) {
            selectedType = type;
            // An item no longer in a table gives row -1.
            selectedRow = item->tableWidget() ? item->row() : -1;
            emit selection_changed(selectedType, selectedRow);
        } else {
            own->clearSelection();
        }
    }
}

void BodyTypeAdministrationTab::ON_tableWidget_cellDoubleClicked(int iRow, int iCol)
{
    auto *table = qobject_cast<QTableWidget *>(sender());
    for (const QString &type : types.keys()) {
        BodyTypeRecord &record = types[type];
        if (!table || record.table != table || iCol >= record.columnKinds.size())
            continue;
        if (record.columnKinds.at(iCol) == NameColumn) {
            // A double click on Name arms the edit commit. On any other column the item loses
            // Editable, so no editor opens there.
            record.descriptionEditing = true;
        } else if (QTableWidgetItem *item = table->item(iRow, iCol)) {
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    }
}

void BodyTypeAdministrationTab::ON_tableWidget_itemChanged(QTableWidgetItem *item)
{
    auto *table = qobject_cast<QTableWidget *>(sender());
    if (!table || !table->isVisible() || !item)
        return;
    for (const QString &type : types.keys()) {
        // Changes raised while no Name cell is being edited are ignored; this filters out cell
        // writes that are not user edits.
        if (types.value(type).table != table || !types.value(type).descriptionEditing)
            continue;
        const int column = table->column(item);
        const QVector<int> kinds = types.value(type).columnKinds;
        if (column < 0 || column >= kinds.size() || kinds.at(column) != NameColumn)
            continue;
        setBodyDescription(type, table->row(item), item->text());
        // The flag is cleared before fillTable, so any itemChanged that refilling raises finds it
        // off.
        types[type].descriptionEditing = false;
        fillTable(type);
        updateView();
        // Only the first matching type takes the edit.
        return;
    }
}

// --- actions -----------------------------------------------------------------------

void BodyTypeAdministrationTab::setBodyActive(const QString &type, int row, bool active)
{
    // Only calibrated bodies change; this also range-checks the row before the direct index below.
    if (!isCalibrated(type, row))
        return;
    // The cached value changes before sending, and a failed send does not undo it.
    types[type].rows[row].active = active;
    sendBodyActive(type, row, active);
}

void BodyTypeAdministrationTab::sendBodyActive(const QString &type, int row, bool active)
{
    // Below protocol 1.11, nothing is sent and nothing is reported.
    if (!protocolAtLeast(1, 11))
        return;
    if (ioManager->setParameter("body active %s b%02d %s", latin1(type).constData(), row + 1, yesNo(active)) != 0)
        postEvent(tr("Error: Unable to set activeness of body %1 b%2").arg(type, tracking::twoDigits(row + 1)));
}

void BodyTypeAdministrationTab::setBodyDescription(const QString &type, int row, const QString &text)
{
    if (!rowRecord(type, row))
        return;
    types[type].rows[row].description = text;
    sendBodyDescription(type, row, text);
}

void BodyTypeAdministrationTab::sendBodyDescription(const QString &type, int row, const QString &text)
{
    if (!protocolAtLeast(0, 16))
        return;
    // The text is sent inside double quotes as Latin-1 bytes.
    if (ioManager->setParameter("body desc %s b%02d \"%s\"", latin1(type).constData(), row + 1,
                                latin1(text).constData())
        != 0)
        postEvent(tr("Error: Unable to set description of body %1 b%2").arg(type, tracking::twoDigits(row + 1)));
}

void BodyTypeAdministrationTab::refreshAfterChange(const QString &type, int row)
{
    // Re-reads the row, then rebuilds the table and the view from it.
    readBody(type, row);
    fillTable(type);
    updateView();
}

bool BodyTypeAdministrationTab::switchBodies(const QString &type, int a, int b)
{
    // Both rows must exist, and the protocol must be at least 1.11.
    if (!rowRecord(type, a) || !rowRecord(type, b) || !protocolAtLeast(1, 11))
        return false;
    const QByteArray word = latin1(type);
    char reply[IOManager::TextSize] = "";
    // "%2.2d" prints at least two digits, so rows 0 and 9 go as b01 and b10.
    const int result = ioManager->sendCommand(reply, "milvor2 body switch %s b%2.2d %s b%2.2d", word.constData(), a + 1,
                                              word.constData(), b + 1);
    // A reply that is not "milvor2 ok" is a refusal, not a switch.
    if (result == 0 && qstrcmp(reply, "milvor2 ok") == 0) {
        readBody(type, a);
        readBody(type, b);
        fillTable(type);
        updateView();
        return true;
    }
    postEvent(tr("Error: Unable to switch bodies"));
    warn(tr("Switching %1 %2 and %3 failed!").arg(typeDescription(type)).arg(a + 1).arg(b + 1), false);
    return false;
}

bool BodyTypeAdministrationTab::resetBody(const QString &type, int row)
{
    const BodyRowRecord *r = rowRecord(type, row);
    if (!r)
        return false;
    // A target library takes priority over a sensor when a body has both.
    if (!r->targetLibrary.isEmpty())
        return resetFromTargetLibrary(type, row);
    if (!r->inertialSensor.isEmpty())
        return resetFromSensor(type, row);
    // Reached only when the body has neither. The Reset cell's ActionRole already rules this out
    // for table clicks.
    warn(tr("Unknown reset of %1 %2!").arg(typeDescription(type)).arg(row + 1), false);
    return false;
}

bool BodyTypeAdministrationTab::resetFromTargetLibrary(const QString &type, int row)
{
    const QString what = typeDescription(type);
    if (!warn(tr("Reset %1 %2\nto Target-Library geometry?").arg(what).arg(row + 1), true))
        return false;
    char reply[IOManager::TextSize] = "";
    const int result = ioManager->sendCommand(reply, "milvor2 body calibrate_from_targetlib %s b%2.2d %s",
                                              latin1(type).constData(), row + 1,
                                              latin1(types[type].rows[row].targetLibrary).constData());
    if (result == 0 && qstrcmp(reply, "milvor2 ok") == 0) {
        refreshAfterChange(type, row);
        return true;
    }
    postEvent(tr("Error: Unable to reset body from target library"));
    warn(tr("Reset of %1 %2 failed!").arg(what).arg(row + 1), false);
    return false;
}

bool BodyTypeAdministrationTab::resetFromSensor(const QString &type, int row)
{
    const QString what = typeDescription(type);
    const QByteArray sensor = latin1(types[type].rows[row].inertialSensor);
    // Storage defaults to true. Below protocol 1.21, or when the query fails, the sensor is
    // treated as having storage.
    bool storage = true;
    if (protocolAtLeast(1, 21) && ioManager->getBool(&storage, "inertial sensor_has_storage %s", sensor.constData()) != 0)
        postEvent(tr("Unable to get storage info from sensor"));
    bool handEye = false;
    QString question;
    if (storage) {
        question = tr("Reset %1 %2\nto sensor stored values?");
    } else {
        // The reply starts as "none" and is set back to "none" on failure, so a failed query means
        // no hand-eye calibration.
        char reply[IOManager::TextSize] = "none";
        if (ioManager->getString(reply, "inertial sensor_handeye %s", sensor.constData()) != 0) {
            postEvent(tr("Unable to get info about hand eye calibration from sensor"));
            qstrcpy(reply, "none");
        }
        handEye = qstrcmp(reply, "none") != 0;
        question = handEye ? tr("Reset %1 %2?\nHand eye calibration will be deleted!") : tr("Reset %1 %2?");
    }
    // If the user declines, nothing has been sent yet.
    if (!warn(question.arg(what).arg(row + 1), true))
        return false;

    // The sensor takes new values only while its warm-up is stopped.
    bool warmupRan = false;
    char warmup[IOManager::TextSize] = "";
    if (ioManager->getString(warmup, "inertial warmup") != 0)
        postEvent(tr("Could not get warmup status"));
    else if (qstrcmp(warmup, "yes") == 0) {
        if (ioManager->setParameter("inertial warmup no") != 0)
            postEvent(tr("Could not stop warmup of sensors"));
        // Set even when stopping failed, so warm-up restart is still attempted afterwards.
        warmupRan = true;
    }
    // Only the stored-values command can make the reset fail. A failed hand-eye reset is reported
    // but still counts as success.
    bool ok = true;
    if (storage) {
        char reply[IOManager::TextSize] = "";
        const int result = ioManager->sendCommand(reply, "milvor2 set inertial sensor_default %s", sensor.constData());
        ok = result == 0 && qstrcmp(reply, "milvor2 ok") == 0;
    } else if (handEye && ioManager->setParameter("inertial sensor_handeye %s none", sensor.constData()) != 0) {
        postEvent(tr("Unable to reset sensor hand eye calibration"));
    }
    // Warm-up restarts only if it was running before.
    if (warmupRan && ioManager->setParameter("inertial warmup yes") != 0)
        postEvent(tr("Could not start warmup of sensors"));
    if (ok) {
        refreshAfterChange(type, row);
        return true;
    }
    postEvent(tr("Error: Unable to reset body to sensor stored values"));
    warn(tr("Reset of %1 %2 failed!").arg(what).arg(row + 1), false);
    return false;
}

// The event text's %1 and %2 receive the type description and body number. It always returns
// false, so callers can return its result.
bool BodyTypeAdministrationTab::deleteFailed(const QString &event, const QString &type, int row)
{
    const QString what = typeDescription(type);
    postEvent(event.arg(what).arg(row + 1));
    warn(tr("Delete %1 %2 failed").arg(what).arg(row + 1), false);
    return false;
}

bool BodyTypeAdministrationTab::deleteBody(const QString &type, int row)
{
    const BodyRowRecord *r = rowRecord(type, row);
    if (!r)
        return false;
    const QString what = typeDescription(type);
    // An empty sensor text gives an empty serial, which selects the geometry-only question.
    const QString sensorName = sensorDeviceId(r->inertialSensor);
    // Read now, before any controller write and before refreshAfterChange replaces the record.
    const bool calibrated = r->calibrated;
    const QString question = sensorName.isEmpty()
                                 ? tr("Delete geometry of %1 %2?").arg(what).arg(row + 1)
                                 : tr("Delete assignment of sensor %1 and \ndelete geometry of %2 %3?")
                                       .arg(sensorName, what)
                                       .arg(row + 1);
    if (!warn(question, true))
        return false;
    const QByteArray word = latin1(type);
    const int number = row + 1;
    // Below protocol 1.21, the default preset is assumed available. A failed availability query
    // skips the filter reset rather than failing the delete.
    if (protocolAtLeast(1, 12) && types.value(type).filterAvailable) {
        bool resetFilter = true;
        if (protocolAtLeast(1, 21)
            && ioManager->getBool(&resetFilter, "body filter6d_preset_available %s b%.2d preset6d_default",
                                  word.constData(), number)
                   != 0) {
            postEvent(tr("Error: Unable to get info preset available"));
            resetFilter = false;
        }
        // The steps run in order: filter preset, sensor, markers, description. The first failure
        // stops the delete, and steps already done stay done.
        if (resetFilter
            && ioManager->setParameter("body filter6d_preset %s b%.2d preset6d_default", word.constData(), number) != 0)
            return deleteFailed(tr("Unable to reset filter6d of %1 %2"), type, row);
    }
    if (protocolAtLeast(1, 12) && !sensorName.isEmpty()
        && ioManager->setParameter("body inertial_sensor %s b%.2d none", word.constData(), number) != 0)
        return deleteFailed(tr("Unable to reset sensor of %1 %2"), type, row);
    if (calibrated) {
        // Zero markers and an empty description remove the geometry of a calibrated body.
        if (ioManager->setParameter("body number_of_marker %s b%.2d 0", word.constData(), number) != 0)
            return deleteFailed(tr("Unable to reset markers of %1 %2"), type, row);
        if (ioManager->setParameter("body desc %s b%.2d \"\"", word.constData(), number) != 0)
            return deleteFailed(tr("Unable to reset description of %1 %2"), type, row);
    }
    // The row is re-read, so the table shows what the controller now reports.
    refreshAfterChange(type, row);
    return true;
}

#include "moc_bodytypeadministrationtab.cpp"
