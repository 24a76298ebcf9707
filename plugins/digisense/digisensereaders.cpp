// What the full refresh reads for the target library, hand geometry
// calibration and tactile pages, and the feedback gain a hand table edits.

#include "digisenseadministrationdlg.h"

#include "digisensetexts.h"
#include "iomanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>

using namespace DigisenseText;

// Rebuilds m_targets from the controller's target library, keeping only entries whose body type,
// with quotes removed, is exactly digisense. A target's first name word becomes shortName and the
// rest becomes name. When its calibration status names a digisense body, that body's description
// is put in front with the name in brackets. The list is stable-sorted by shortName, so targets
// with equal short names keep the controller's order.
void DigisenseAdministrationDlg::readTargetLibrary()
{
    m_targets.clear();
    int count = 0;
    // A failed count read leaves the target list empty.
    if (!m_link.getCount(&count, CountLimit::Numbered, "targetlib number_of_targets"))
        count = 0;
    for (int i = 1; i <= count; ++i) {
        QString type;
        if (!m_link.getText(&type, "targetlib target_bodytype t%02d", i)) {
            report(QStringLiteral("Error: Unable to get default body type"));
            // An unreadable body type becomes none, so the filter below skips that target.
            type = QStringLiteral("none");
        }
        type.remove(QLatin1Char('\''));
        if (type != QLatin1String("digisense"))
            continue;
        QString fullName;
        // An unreadable name reads as empty.
        m_link.getText(&fullName, "targetlib target_name t%02d", i);
        TargetRecord t;
        t.shortName = firstWord(fullName).remove(QLatin1Char('\''));
        t.name = withoutQuotes(restWords(fullName));
        t.bodyType = type;
        QString status;
        if (!m_link.getText(&status, "targetlib target_status_calibrated t%02d", i))
            status = QStringLiteral("none");
        // Status words are split on spaces. For example, a status of "digisense b01" leads to the
        // query body desc digisense b01.
        if (status != QLatin1String("none") && firstWord(status) == QLatin1String("digisense")) {
            t.calibrated = true;
            const QStringList w = status.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QByteArray cls = w.value(0).toLatin1();
            const QByteArray body = w.value(1).toLatin1();
            QString desc;
            if (m_link.getText(&desc, "body desc %s %s", cls.constData(), body.constData()))
                t.name = QStringLiteral("%1 (%2)").arg(withoutQuotes(desc), t.name);
        }
        // id repeats the t%02d form of the queries. For example, i = 7 gives t07, which
        // checkCustomCalibration later sends back as the target id.
        t.id = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        m_targets.append(t);
    }
    std::stable_sort(m_targets.begin(), m_targets.end(),
                     [](const TargetRecord &a, const TargetRecord &b) { return a.shortName < b.shortName; });
}

// Sends the custom-calibration check command, with prepareNextCommand called right before it and
// the result ignored. It then updates each target row from columns 0 (id), 2 (name) and 4 (used).
// Rows missing a cell, or whose name cannot be read, are skipped entirely. A non-none custom
// status marks the row custom and green. Otherwise the ordinary calibrated status gives
// yes/green/enabled or no/red/not enabled, and the matching m_targets record is updated too.
void DigisenseAdministrationDlg::checkCustomCalibration()
{
    m_io->prepareNextCommand(false, 5000, false);
    m_link.send(nullptr, "milvor2 targetlib check_custom_calibration");
    for (int r = 0; r < m_targetModel.rowCount(); ++r) {
        QStandardItem *idItem = m_targetModel.item(r, 0);
        QStandardItem *nameItem = m_targetModel.item(r, 2);
        QStandardItem *used = m_targetModel.item(r, 4);
        if (!idItem || !nameItem || !used)
            continue;
        const QString id = idItem->text();
        const QByteArray idText = id.toLatin1();
        QString fullName;
        if (!m_link.getText(&fullName, "targetlib target_name %s", idText.constData()))
            continue;
        const QString name = withoutQuotes(restWords(fullName));
        QString custom = QStringLiteral("none");
        // The custom status is queried only when protocolAtLeast(1, 12) holds. Otherwise it stays
        // none and only the ordinary status is used.
        if (protocolAtLeast(1, 12) && !m_link.getText(&custom, "targetlib target_status_calibrated_custom %s",
                                                     idText.constData()))
            custom = QStringLiteral("none");
        TargetRecord *record = nullptr;
        for (TargetRecord &t : m_targets)
            if (t.id == id) {
                record = &t;
                break;
            }
        if (custom != QLatin1String("none")) {
            if (record)
                record->calibrated = true;
            used->setIcon(m_greenIcon);
            used->setFlags(Qt::ItemIsEnabled);
            used->setText(QStringLiteral("custom"));
        } else {
            QString status;
            if (!m_link.getText(&status, "targetlib target_status_calibrated %s", idText.constData()))
                status = QStringLiteral("none");
            const bool calibrated = status != QLatin1String("none");
            if (record)
                record->calibrated = calibrated;
            used->setIcon(calibrated ? m_greenIcon : m_redIcon);
            used->setFlags(calibrated ? Qt::ItemIsEnabled : Qt::NoItemFlags);
            used->setText(calibrated ? QStringLiteral("yes") : QStringLiteral("no"));
        }
        nameItem->setText(name);
    }
}

// Lists hand geometries in the combo box sorted by description, because QMap iterates in key
// order, with each item's data holding the geometry id. Two geometries with the same description
// share one map key, so only the later one is listed. Signals stay blocked while filling, and the
// box ends with no current item.
void DigisenseAdministrationDlg::fillGeometryNames()
{
    comboBox_geoName_ftc->blockSignals(true);
    comboBox_geoName_ftc->clear();
    int count = 0;
    if (!m_link.getCount(&count, CountLimit::Numbered, "digisense number_of_hand_geometries")) {
        report(QStringLiteral("Error ln3899: Unable to get info number of hand geometries"));
        count = 0;
    }
    QMap<QString, QString> byDescription;
    for (int i = 1; i <= count; ++i) {
        QString id;
        if (!m_link.getText(&id, "digisense hand_geometry t%2.2d", i)) {
            report(QStringLiteral("Error ln3907: Unable to get info hand geometry"));
            continue;
        }
        if (id.isEmpty())
            continue;
        const QByteArray idText = id.toLatin1();
        QString description;
        // An unreadable description shows the identifier, as an empty one does.
        if (!m_link.getText(&description, "digisense hand_geometry_desc %s", idText.constData()))
            report(QStringLiteral("Error ln3916: Unable to get description hand geometry %1").arg(id));
        description = withoutQuotes(description);
        if (description.isEmpty())
            description = id;
        byDescription.insert(description, id);
    }
    for (auto it = byDescription.constBegin(); it != byDescription.constEnd(); ++it)
        comboBox_geoName_ftc->addItem(it.key(), it.value());
    comboBox_geoName_ftc->setCurrentIndex(-1);
    comboBox_geoName_ftc->blockSignals(false);
}

// Lists only thimble sets whose availability reads exactly yes. An empty or unreadable description
// shows the id instead. The item whose data equals the controller's set for the next calibration
// is then made current. With no match, or a failed read, nothing is selected.
void DigisenseAdministrationDlg::fillThimbleSets()
{
    comboBox_fingerSet_ftc->blockSignals(true);
    comboBox_fingerSet_ftc->clear();
    int count = 0;
    if (!m_link.getCount(&count, CountLimit::Numbered, "digisense number_of_thimble_sets")) {
        report(QStringLiteral("Error ln3993: Unable to get number of thimble sets"));
        count = 0;
    }
    for (int t = 1; t <= count; ++t) {
        QString id;
        if (!m_link.getText(&id, "digisense thimble_set t%.2d", t)) {
            report(QStringLiteral("Error: Unable to get thimble set of t0%1").arg(t));
            continue;
        }
        const QByteArray idText = id.toLatin1();
        QString available;
        if (!m_link.getText(&available, "digisense thimble_set_available %s", idText.constData())) {
            report(QStringLiteral("Error: Unable to get availability of thimble set %1").arg(id));
            continue;
        }
        if (available != QLatin1String("yes"))
            continue;
        QString description;
        if (!m_link.getText(&description, "digisense thimble_set_desc %s", idText.constData())) {
            report(QStringLiteral("Error: Unable to get description of thimble set %1").arg(id));
            description = id;
        }
        if (description.isEmpty())
            description = id;
        comboBox_fingerSet_ftc->addItem(withoutQuotes(description), id);
    }
    QString chosen;
    int index = -1;
    if (!m_link.getText(&chosen, "digisense calibration_thimble_set")) {
        report(QStringLiteral("Error: Unable to get thimble set for next calibration"));
    } else if (!chosen.isEmpty()) {
        for (int i = 0; i < comboBox_fingerSet_ftc->count(); ++i)
            if (comboBox_fingerSet_ftc->itemData(i).toString() == chosen) {
                index = i;
                break;
            }
    }
    comboBox_fingerSet_ftc->setCurrentIndex(index);
    comboBox_fingerSet_ftc->blockSignals(false);
}

// Builds a resource path from the selected set id plus _L or _R for the checked hand. For example,
// id abc with Left checked gives :/res/abc_L.png. The simulate option is updated as well, because
// it depends on the same selection.
void DigisenseAdministrationDlg::updateFingerSetPicture()
{
    QString name = comboBox_fingerSet_ftc->currentIndex() >= 0 ? comboBox_fingerSet_ftc->currentData().toString()
                                                                : QString();
    if (radioButton_left_ftc->isChecked())
        name += QLatin1String("_L");
    else if (radioButton_right_ftc->isChecked())
        name += QLatin1String("_R");
    m_fingerSetPicture = QStringLiteral(":/res/%1.png").arg(name);
    label_picture_ftc->setPixmap(QPixmap(m_fingerSetPicture));
    updateSimulateOption();
}

void DigisenseAdministrationDlg::updateSimulateOption()
{
    const QString id = comboBox_fingerSet_ftc->currentIndex() >= 0 ? comboBox_fingerSet_ftc->currentData().toString()
                                                                    : QString();
    // Only set ids containing 3_finger, in any case, allow the option. Otherwise it is unchecked
    // before being disabled, so it cannot stay ticked while greyed out.
    if (id.contains(QLatin1String("3_finger"), Qt::CaseInsensitive)) {
        checkBox_3_5_ftc->setEnabled(true);
    } else {
        checkBox_3_5_ftc->setChecked(false);
        checkBox_3_5_ftc->setEnabled(false);
    }
}

void DigisenseAdministrationDlg::readCalibrationHandedness()
{
    QString reply;
    // A failed read selects Left. After a successful read, only the exact reply left selects Left,
    // and any other reply selects Right.
    if (!m_link.getText(&reply, "digisense calibration_handedness")) {
        report(QStringLiteral("Error: Unable to get info calibration handedness"));
        radioButton_left_ftc->setChecked(true);
        return;
    }
    if (reply == QLatin1String("left"))
        radioButton_left_ftc->setChecked(true);
    else
        radioButton_right_ftc->setChecked(true);
}

// Cycles the step picture through 1..4. Any index out of range is reset to 1 before showing, and
// the index is advanced afterwards. For example, after calibration4 is shown the index is 5, so
// the next call shows calibration1.
void DigisenseAdministrationDlg::update_image_ftc()
{
    if (m_pictureIndex <= 0 || m_pictureIndex > 4)
        m_pictureIndex = 1;
    m_stepPicture = QStringLiteral(":/res/calibration%1.png").arg(m_pictureIndex);
    label_pic2_ftc->setPixmap(QPixmap(m_stepPicture));
    ++m_pictureIndex;
}

// Rebuilds the tactile device table with five columns: shown name, formatted serial, vendor, model
// and raw serial. The shown name is the model's description when it can be read, otherwise the
// model. Unreadable device entries are skipped. The previously selected row is reselected if it
// still exists, otherwise row 0.
void DigisenseAdministrationDlg::updateModelTactileDevices()
{
    const int remembered = currentRow(tableView_tactileDevices_tf);
    m_tactileDeviceModel.removeRows(0, m_tactileDeviceModel.rowCount());
    int count = 0;
    if (!m_link.getCount(&count, CountLimit::Numbered, "digisense number_of_tactile_devices"))
        count = 0;
    for (int d = 1; d <= count; ++d) {
        QString reply;
        if (!m_link.getText(&reply, "digisense tactile_device d%2.2d", d))
            continue;
        const TactileDevice device = parseTactileDeviceRecord(reply);
        const QByteArray vendor = device.vendor.toLatin1();
        const QByteArray model = device.model.toLatin1();
        QString shown = device.model;
        QString description;
        if (m_link.getText(&description, "oxawpan device_model_desc %s %s", vendor.constData(), model.constData()))
            shown = withoutQuotes(description);
        QStandardItem *serial = new QStandardItem(shownSerial(device.serial, true));
        serial->setTextAlignment(Qt::AlignCenter);
        m_tactileDeviceModel.appendRow({new QStandardItem(shown), serial, new QStandardItem(device.vendor),
                                        new QStandardItem(device.model), new QStandardItem(device.serial)});
    }
    selectRow(tableView_tactileDevices_tf, remembered >= 0 && remembered < m_tactileDeviceModel.rowCount() ? remembered : 0);
}

// Writes the gain from the hand table cell to the assigned geometry, but only when it differs from
// the controller's current value. The geometry id is found by matching the hand's geometry name
// against column 1 of the geometry model. The missing-assignment and not-found cases are reported
// yet return true. Only a failed write returns false.
bool DigisenseAdministrationDlg::applyFeedbackGain(int row)
{
    const QString geometry = handText(row, HandGeometry);
    if (geometry.isEmpty() || geometry == QLatin1String("none")) {
        report(QStringLiteral("Error: Unable to set tactile feedback gain. No handgeometrie is assigned."));
        return true;
    }
    QString id;
    bool found = false;
    // The loop does not stop at a match, so when several rows share the name, the last matching
    // row's id is used.
    for (int r = 0; r < m_geometryModel.rowCount(); ++r) {
        QStandardItem *g = m_geometryModel.item(r, 1);
        if (g && g->text() == geometry) {
            QStandardItem *idItem = m_geometryModel.item(r, 0);
            id = idItem ? idItem->text() : QString();
            found = true;
        }
    }
    if (!found) {
        report(QStringLiteral("Error ln4245: Unable to set tactile feedback gain. No assigned handgeometrie found."));
        return true;
    }
    if (id == QLatin1String("none")) {
        report(QStringLiteral("Error: Unable to set tactile feedback gain. No assigned handgeometrie found."));
        return true;
    }
    const QByteArray idText = id.toLatin1();
    double current = 0.0;
    if (!m_link.getDouble(&current, "digisense tactile_feedback_gain %s", idText.constData()))
        current = 0.0;
    QStandardItem *cell = m_handModel.item(row, HandGain);
    bool ok = false;
    double wanted = cell ? cell->data(Qt::EditRole).toDouble(&ok) : 0.0;
    // A cell that does not parse as a number is treated as 0.0. A failed read of the current gain
    // is also 0.0, so in that case a 0 gain is not written.
    if (!ok)
        wanted = 0.0;
    // Exact comparison. For example, a current 0.5 and a cell of 0.5 send nothing.
    if (current == wanted)
        return true;
    if (!m_link.set("digisense tactile_feedback_gain %s %f", idText.constData(), wanted)) {
        report(QStringLiteral("Error ln4269: Unable to set tactile feedback gain"));
        return false;
    }
    return true;
}
