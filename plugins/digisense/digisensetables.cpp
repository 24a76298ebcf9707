// The hand, hand geometry and target tables of the administration dialog:
// filled from the controller, and the two hand properties the tables edit
// written back.

#include "digisenseadministrationdlg.h"

#include "digisensetexts.h"

#include <QSpinBox>
#include <QTableView>

using namespace DigisenseText;

namespace {
// Each item is new and unowned; the model takes ownership once it is appended.
QStandardItem *textItem(const QString &text)
{
    return new QStandardItem(text);
}
}

// The model is rebuilt from scratch, one row per hand counted by the spin box. The eleven cells
// are appended in column order, and the Hand* column constants index into that order.
void DigisenseAdministrationDlg::refreshHandModel()
{
    m_handModel.removeRows(0, m_handModel.rowCount());
    const int n = spinBox_numberOfHands->value();
    for (int i = 0; i < n; ++i) {
        const HandInfo info = readHandInfo(i);
        QList<QStandardItem *> row;
        row << textItem(QStringLiteral("H%1").arg(i + 1)) << textItem(info.name) << textItem(info.geometryDescription)
            << textItem(QString()) << textItem(info.tactileModel) << textItem(info.tactileSerial)
            << textItem(QString()) << textItem(info.targetLibraryName) << textItem(QString()) << new QStandardItem
            << textItem(QString::number(info.fingers));
        m_handModel.appendRow(row);

        QStandardItem *simulate = m_handModel.item(i, HandSimulate);
        // Written as edit data and read back; a mismatch is reported but the row stays.
        simulate->setData(info.simulate, Qt::EditRole);
        if (simulate->data(Qt::EditRole).toBool() != info.simulate)
            report(QStringLiteral("Error ln1401: Unable to set data"));
        // The checkbox is enabled only for geometries with three fingers or fewer; for example,
        // one with five marked fingers gets a disabled cell.
        simulate->setFlags(info.fingers <= 3 ? Qt::ItemIsEnabled : Qt::NoItemFlags);

        QStandardItem *gain = m_handModel.item(i, HandGain);
        gain->setData(info.gain, Qt::EditRole);
        gain->setTextAlignment(Qt::AlignCenter);
        if (gain->data(Qt::EditRole).toDouble() != info.gain)
            report(QStringLiteral("Error ln1409: Unable to setdata"));
        m_handModel.item(i, HandSerial)->setTextAlignment(Qt::AlignCenter);
        // Id, geometry, model and serial are display-only; the other cells keep their default
        // editable flags.
        for (int c : {HandId, HandGeometry, HandModel, HandSerial}) {
            QStandardItem *item = m_handModel.item(i, c);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    }
}

DigisenseAdministrationDlg::HandInfo DigisenseAdministrationDlg::readHandInfo(int hand)
{
    HandInfo info;
    // Bodies are numbered from 1 on the controller and sent as two digits, e.g. hand 0 is b01.
    const int b = hand + 1;
    QString reply;
    // A "none" target library leaves the field empty; each query here is independent, and a failed
    // one just leaves its field at the HandInfo default.
    if (m_link.getText(&reply, "body targetlib_name digisense b%2.2d", b) && reply != QLatin1String("none"))
        info.targetLibraryName = withoutQuotes(reply);
    if (m_link.getText(&reply, "body desc digisense b%2.2d", b))
        info.name = withoutQuotes(reply);

    QString g;
    const bool gotGeometry = m_link.getText(&g, "digisense hand_geometry_of_body b%2.2d", b);
    // A body answering "none" has no geometry and is not an error. A failed query or an empty id
    // counts as a failure and is reported.
    if (!(gotGeometry && g == QLatin1String("none"))) {
        bool failed = !gotGeometry || g.isEmpty();
        const QByteArray id = g.toLatin1();
        if (!failed) {
            QString available;
            failed = !m_link.getText(&available, "digisense hand_geometry_available %s", id.constData())
                     || available != QLatin1String("yes");
        }
        if (!failed) {
            QString forBody;
            failed = !m_link.getText(&forBody, "digisense hand_geometry_for_body_available b%2.2d %s", b, id.constData())
                     || forBody != QLatin1String("yes");
        }
        // Failures past this point are remembered but do not stop the remaining lookups, so
        // partial information still fills the row.
        if (!failed) {
            info.geometryId = g;
            if (m_link.getText(&reply, "digisense hand_geometry_desc %s", id.constData()))
                info.geometryDescription = withoutQuotes(reply);
            else
                failed = true;
            bool simulate = false;
            if (m_link.getBool(&simulate, "digisense simulate_5finger %s", id.constData()))
                info.simulate = simulate;
            else
                failed = true;
            int counts[5] = {0, 0, 0, 0, 0};
            if (m_link.getInts(counts, 5, "digisense number_of_finger_marker %s", id.constData()) == 0)
                info.fingers = fingersWithMarkers(counts);
            else
                failed = true;
        }
        if (failed)
            report(QStringLiteral("Error ln590: Unable to get hand geometry of body H%1").arg(b));
    }

    // Without a parsable tactile device, model, serial and gain stay empty. The model name is
    // replaced by its description when the controller supplies one.
    if (m_link.getText(&reply, "digisense tactile_device_of_body b%2.2d", b) && reply != QLatin1String("none")) {
        TactileDevice device;
        if (parseHandTactileDevice(reply, &device)) {
            info.tactileModel = device.model;
            info.tactileSerial = shownSerial(device.serial, false);
            const QByteArray vendor = device.vendor.toLatin1();
            const QByteArray model = device.model.toLatin1();
            if (m_link.getText(&reply, "oxawpan device_model_desc %s %s", vendor.constData(), model.constData()))
                info.tactileModel = withoutQuotes(reply);
            // The gain is only asked for from protocol 1.20, and only when the body has a geometry
            // id.
            if (protocolAtLeast(1, 20) && !info.geometryId.isEmpty() && info.geometryId != QLatin1String("none")) {
                double gain = 0.0;
                const QByteArray id = info.geometryId.toLatin1();
                if (m_link.getDouble(&gain, "digisense tactile_feedback_gain %s", id.constData()))
                    info.gain = gain;
            }
        }
    }
    return info;
}

// The controller slots are numbered t01 to tm; slots that readGeometryInfo rejects are left out,
// and the rows are sorted by the description column.
void DigisenseAdministrationDlg::refreshGeometryModel()
{
    m_geometryModel.removeRows(0, m_geometryModel.rowCount());
    int m = 0;
    if (!m_link.getCount(&m, CountLimit::Numbered, "digisense number_of_hand_geometries")) {
        report(QStringLiteral("Error ln1457: Unable to get info number of hand geometries"));
        m = 0;
    }
    for (int k = 0; k < m; ++k) {
        GeometryRecord record(QString::number(k));
        if (!readGeometryInfo(&record, k + 1))
            continue;
        m_geometryModel.appendRow({textItem(record.id), textItem(record.description), textItem(record.handedness),
                                   textItem(QString::number(record.fingers)), textItem(record.creationDate),
                                   textItem(record.handText())});
    }
    m_geometryModel.sort(1, Qt::AscendingOrder);
}

// Returns false only for a missing or empty id or a geometry not available. Other missing fields
// are reported, left empty, and the record is still used.
bool DigisenseAdministrationDlg::readGeometryInfo(GeometryRecord *record, int t)
{
    QString g;
    if (!m_link.getText(&g, "digisense hand_geometry t%2.2d", t)) {
        report(QStringLiteral("Error ln1492: Unable to get hand geometry of type t%1").arg(t));
        // No id, no geometry: the slot is left out.
        return false;
    }
    // A free slot answers an empty id: there is nothing to ask about it, and
    // asking with no id is an error reply the operator would see as a box.
    if (g.isEmpty())
        return false;
    const QByteArray id = g.toLatin1();
    QString reply;
    if (!m_link.getText(&reply, "digisense hand_geometry_available %s", id.constData())) {
        report(QStringLiteral("Error ln1497: Unable to get info hand geometry available"));
        return false;
    }
    if (reply != QLatin1String("yes"))
        return false;
    QString description;
    if (m_link.getText(&reply, "digisense hand_geometry_desc %s", id.constData()))
        description = withoutQuotes(reply);
    else
        report(QStringLiteral("Error ln1504: Unable to get description of hand geometry %1").arg(g));
    QString handedness;
    if (m_link.getText(&reply, "digisense handedness %s", id.constData()))
        handedness = reply;
    else
        report(QStringLiteral("Error ln1509: Unable to get handedness of hand geometry %1").arg(g));
    int counts[5] = {0, 0, 0, 0, 0};
    int c = 0;
    if (m_link.getInts(counts, 5, "digisense number_of_finger_marker %s", id.constData()) == 0)
        c = fingersWithMarkers(counts);
    QString date;
    if (m_link.getText(&reply, "digisense hand_geometry_creation_date %s", id.constData()))
        date = withoutQuotes(firstWord(reply));
    else
        report(QStringLiteral("Error ln1526: Unable to get creation date of hand geometry %1").arg(g));
    bool simulate = false;
    if (m_link.getText(&reply, "digisense simulate_5finger %s", id.constData()))
        simulate = reply == QLatin1String("yes");
    else
        report(QStringLiteral("Error ln1534: Unable to get info simulate 5 finger from hand geometry %1").arg(g));

    record->id = g;
    record->description = description;
    record->handedness = handedness;
    // Five only when exactly five fingers carry markers; any other count, e.g. 4, is stored as 3.
    record->fingers = c == 5 ? 5 : 3;
    record->creationDate = date;
    record->simulate5Fingers = simulate;
    // A limit of -1 searches every hand in the spin box; the result is the 0-based index of the
    // first body claiming the geometry, or -1 if none does.
    record->handIndex = findHandOfGeometry(g, -1);
    return true;
}

int DigisenseAdministrationDlg::findHandOfGeometry(const QString &geometryId, int limit)
{
    // A negative limit means all hands counted by the spin box.
    const int n = limit < 0 ? spinBox_numberOfHands->value() : limit;
    const QByteArray id = geometryId.toLatin1();
    for (int i = 0; i < n; ++i) {
        QString reply;
        if (m_link.getText(&reply, "digisense hand_geometry_for_body_available b%2.2d %s", i + 1, id.constData())
            && reply == QLatin1String("yes"))
            return i;
    }
    return -1;
}

QString DigisenseAdministrationDlg::geometryOfHand(int hand)
{
    // Before protocol 0.17, and on a failed query or a "none" answer, the result is an empty
    // string.
    if (!protocolAtLeast(0, 17))
        return QString();
    QString reply;
    if (!m_link.getText(&reply, "digisense hand_geometry_of_body b%2.2d", hand + 1) || reply == QLatin1String("none"))
        return QString();
    return reply;
}

void DigisenseAdministrationDlg::refreshCalibrationStatus()
{
    for (int i = 0; i < m_handModel.rowCount(); ++i) {
        QStandardItem *cal = m_handModel.item(i, HandCal);
        if (!cal)
            continue;
        bool calibrated = false;
        // A failed query is reported and treated as uncalibrated.
        if (!m_link.getBool(&calibrated, "body calibrated digisense b%2.2d", i + 1)) {
            report(QStringLiteral("Unable to get digisense calibration status"));
            calibrated = false;
        }
        QStandardItem *isCal = m_handModel.item(i, HandIsCal);
        // Uncalibrated rows get a red, disabled cell. Calibrated rows are green when a geometry is
        // shown and yellow without one.
        if (!calibrated) {
            cal->setIcon(m_redIcon);
            cal->setFlags(Qt::NoItemFlags);
        } else {
            cal->setIcon(handText(i, HandGeometry).isEmpty() ? m_yellowIcon : m_greenIcon);
            cal->setFlags(Qt::ItemIsEnabled);
        }
        if (isCal)
            isCal->setData(calibrated, Qt::EditRole);
    }
}

// One row per entry of m_targets. The short name cannot be selected, and the last column always
// starts as false.
void DigisenseAdministrationDlg::refreshTargetModel()
{
    m_targetModel.removeRows(0, m_targetModel.rowCount());
    for (const TargetRecord &t : m_targets) {
        const int row = m_targetModel.rowCount();
        m_targetModel.insertRow(row);
        auto put = [this, row](int column, const QVariant &value) {
            QStandardItem *item = new QStandardItem;
            item->setData(value, Qt::EditRole);
            m_targetModel.setItem(row, column, item);
            return item;
        };
        put(0, t.id);
        QStandardItem *shortName = put(1, t.shortName);
        shortName->setFlags(shortName->flags() & ~Qt::ItemIsSelectable);
        put(2, t.name);
        put(3, t.tracked);
        put(4, t.calibrated ? QStringLiteral("yes") : QStringLiteral("no"));
        put(5, false);
    }
}

void DigisenseAdministrationDlg::applyHandDescription(int row)
{
    // The name goes between the quotes without quotes or control characters
    // of its own, so that it cannot end the parameter early.
    const QByteArray text = quotableText(handText(row, HandName));
    QString reply;
    // The current description is read first, and the set is only sent when the unquoted reply
    // differs from the new text.
    if (!m_link.getText(&reply, "body desc digisense b%.2d", row + 1)) {
        report(QStringLiteral("Error ln4554: Unable to get info description of digisense hand"));
        return;
    }
    if (text == withoutQuotes(reply).toLatin1())
        return;
    if (!m_link.set("body desc digisense b%2.2d \"%s\"", row + 1, text.constData()))
        report(QStringLiteral("Error ln4563: Unable to set description of digisense hand"));
}

void DigisenseAdministrationDlg::applySimulate5Fingers(int row)
{
    // A missing cell counts as "no".
    QStandardItem *cell = m_handModel.item(row, HandSimulate);
    const char *value = cell && cell->data(Qt::EditRole).toBool() ? "yes" : "no";
    const QString geometry = handText(row, HandGeometry);
    QString id;
    bool found = false;
    // The geometry id is found by matching the hand's description against column 1 of the geometry
    // model. If several rows match, the last one wins; with no match nothing is sent.
    for (int r = 0; r < m_geometryModel.rowCount(); ++r) {
        QStandardItem *g = m_geometryModel.item(r, 1);
        if (g && g->text() == geometry) {
            QStandardItem *idItem = m_geometryModel.item(r, 0);
            id = idItem ? idItem->text() : QString();
            found = true;
        }
    }
    if (!found)
        return;
    const QByteArray idText = id.toLatin1();
    if (!m_link.set("digisense simulate_5finger %s %s", idText.constData(), value))
        report(QStringLiteral("Error ln4591: Unable to set / reset simultate 5 finger for handgeometry %1").arg(geometry));
}
