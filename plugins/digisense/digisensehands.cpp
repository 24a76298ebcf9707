// Page "Settings": the number of hands, the geometry of each hand, and the
// hand geometry files.

#include "digisenseadministrationdlg.h"

#include "digisensetexts.h"
#include "geometrydialogs.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

using namespace DigisenseText;

// The maximum is read and applied before the value, because QSpinBox clamps setValue to its range.
// A count above the old maximum would otherwise be cut down. A failed read falls back to a maximum
// of 4 and a count of 0.
void DigisenseAdministrationDlg::readNumberOfHands()
{
    int maximum = 4;
    if (!m_link.getCount(&maximum, CountLimit::Numbered, "digisense max_number_of_hands")) {
        report(QStringLiteral("Error ln662: Unable to get info maximum number of hands"));
        maximum = 4;
    }
    // Clearing m_handlersArmed and blocking signals keeps this programmatic setValue from reaching
    // on_spinBox_numberOfHands_valueChanged. That handler would otherwise write the count straight
    // back to the controller.
    m_handlersArmed = false;
    spinBox_numberOfHands->blockSignals(true);
    spinBox_numberOfHands->setMaximum(maximum);
    int n = 0;
    if (!m_link.getCount(&n, CountLimit::Numbered, "digisense number_of_hands")) {
        report(QStringLiteral("Error ln672: Unable to get info number of hands"));
        n = 0;
    }
    spinBox_numberOfHands->setValue(n);
    spinBox_numberOfHands->blockSignals(false);
    m_handlersArmed = true;
}

// The warning shows only while the spin box is enabled and at its maximum. For example, with a
// maximum of 4, a value of 4 shows the red text and a value of 3 clears it.
void DigisenseAdministrationDlg::updateMaxHandsLabel()
{
    const bool full = spinBox_numberOfHands->value() == spinBox_numberOfHands->maximum()
                      && spinBox_numberOfHands->isEnabled();
    label_max_error->setText(full ? tr("<b><font color=red>Max. number of bodies is reached!</font></b>") : QString());
}

// Runs only for user edits. It writes the new hand count to the controller and then rebuilds the
// hand and geometry models. Before that it saves the current row of all five hand tables, because
// rebuilding a model drops the selection and restoreHandSelection reselects from those saved rows
// afterwards. A failed write is only reported, and the views are refreshed anyway.
void DigisenseAdministrationDlg::on_spinBox_numberOfHands_valueChanged(int value)
{
    if (!m_handlersArmed)
        return;
    m_handRow_ft = currentRow(tableView_selectedHands_ft);
    m_handRow_tl = currentRow(tableView_selectedHands_tl);
    m_handRow_bc = currentRow(tableView_selectedHands_bc);
    m_handRow_tf = currentRow(tableView_selectedHands_tf);
    m_handRow_tt = currentRow(tableView_selectedHands_tt);
    if (!m_link.set("digisense number_of_hands %d", value))
        report(QStringLiteral("Error ln794: Unable to set number of hands = %1").arg(value));
    updateMaxHandsLabel();
    refreshHandModel();
    refreshGeometryModel();
    updateDeleteButton_ft();
    refreshCalibrationStatus();
    restoreHandSelection();
    fitColumns();
    updateSelectButton_ft();
    updateDeselectButton_ft();
    updateDeselectButton_tl();
}

// Reselects the saved row in each of the five hand tables. rows and views are paired by index. A
// saved row outside 0..n-1, or any row when there is a single hand, becomes row 0. For example,
// with n = 2 a saved row 3 becomes 0 and a saved row 1 stays 1. With no hands nothing is selected.
void DigisenseAdministrationDlg::restoreHandSelection()
{
    const int n = spinBox_numberOfHands->value();
    if (n < 1)
        return;
    int *rows[] = {&m_handRow_ft, &m_handRow_tl, &m_handRow_bc, &m_handRow_tf, &m_handRow_tt};
    QTableView *views[] = {tableView_selectedHands_ft, tableView_selectedHands_tl, tableView_selectedHands_bc,
                           tableView_selectedHands_tf, tableView_selectedHands_tt};
    for (int i = 0; i < 5; ++i) {
        if (n == 1 || *rows[i] < 0 || *rows[i] >= n)
            *rows[i] = 0;
        selectRow(views[i], *rows[i]);
    }
}

// A click in the Simulate column toggles that cell's boolean in the model. A click in the Cal
// column reselects the whole current row. Select is enabled only when the dialog is unlocked and
// both a hand row and a geometry row are selected.
void DigisenseAdministrationDlg::on_tableView_selectedHands_ft_clicked(const QModelIndex &index)
{
    if (index.column() == HandSimulate) {
        QStandardItem *item = m_handModel.itemFromIndex(index);
        if (!item || !m_handModel.setData(index, !item->data(Qt::EditRole).toBool(), Qt::EditRole))
            report(QStringLiteral("Error ln1028: Unable to setdata"));
    } else if (index.column() == HandCal) {
        tableView_selectedHands_ft->selectRow(currentRow(tableView_selectedHands_ft));
    }
    m_handRow_ft = currentRow(tableView_selectedHands_ft);
    if (!m_locked)
        pushButton_select_ft->setEnabled(currentRow(tableView_selectedHands_ft) >= 0
                                         && currentRow(tableView_availableGeometries_ft) >= 0);
    updateDeselectButton_ft();
    updateDeselectButton_tl();
    updateDeleteButton_ft();
}

// Uses the same Select rule as a click in the hand table, so Select enables only once both tables
// have a selected row.
void DigisenseAdministrationDlg::on_tableView_availableGeometries_ft_clicked(const QModelIndex &)
{
    if (!m_locked)
        pushButton_select_ft->setEnabled(currentRow(tableView_selectedHands_ft) >= 0
                                         && currentRow(tableView_availableGeometries_ft) >= 0);
    updateDeleteButton_ft();
}

// Asks the controller, hand by hand, about geometryId for every hand except hand. It returns the
// first hand whose answer is true, as a 0-based row in *other. Rows are 0-based and controller
// bodies 1-based, so row j is queried as b(j+1). A failed query is reported and skipped, and
// *other is left untouched when nothing matches.
bool DigisenseAdministrationDlg::findOtherHandForGeometry(const QString &geometryId, int hand, int *other)
{
    const QByteArray id = geometryId.toLatin1();
    for (int j = 0; j < spinBox_numberOfHands->value(); ++j) {
        if (j == hand)
            continue;
        bool available = false;
        if (!m_link.getBool(&available, "digisense hand_geometry_for_body_available b%.2d %s", j + 1, id.constData())) {
            report(QStringLiteral("Error ln4633: Unable to get info geometries available for hand"));
            continue;
        }
        if (available) {
            *other = j;
            return true;
        }
    }
    return false;
}

// Reads the marker count, bounded by CountLimit::HandMarkers, and then markers m01..mNN as three
// doubles each. Any failed read empties markers and returns false, so a caller gets either every
// marker or none. A count of 0 gives an empty list and true.
bool DigisenseAdministrationDlg::readGeometryHandMarkers(const QString &geometryId, QVector<QVector<double>> *markers)
{
    markers->clear();
    const QByteArray id = geometryId.toLatin1();
    int count = 0;
    if (!m_link.getCount(&count, CountLimit::HandMarkers, "digisense number_of_hand_marker %s", id.constData())) {
        report(QStringLiteral("Error ln4600: Unable to get number of hand marker"));
        return false;
    }
    for (int m = 1; m <= count; ++m) {
        double xyz[3] = {0, 0, 0};
        if (m_link.getDoubles(xyz, 3, "digisense hand_marker %s m%.2d", id.constData(), m) != 0) {
            report(QStringLiteral("Error ln4610: Unable to get marker coordinates"));
            markers->clear();
            return false;
        }
        markers->append({xyz[0], xyz[1], xyz[2]});
    }
    return true;
}

// Assigns the selected geometry to the selected hand. If the hand holds an assignment and
// findOtherHandForGeometry finds no match, the assignment is cleared first. If the controller
// reports the geometry available for this body, it is assigned directly. Otherwise the assignment
// is refused when another hand matches. If there is no other match, and after an overwrite
// confirmation when the hand is calibrated, the geometry's markers are copied into the body before
// assigning it. Every path that does not return early ends by refreshing the models and
// reselecting the saved rows.
void DigisenseAdministrationDlg::on_pushButton_select_ft_clicked()
{
    const int h = currentRow(tableView_selectedHands_ft);
    if (h < 0)
        return;
    // b is the 1-based controller body number of row h. For example, row 0 is sent as b01.
    const int b = h + 1;
    int g = currentRow(tableView_availableGeometries_ft);
    // With no geometry row selected, the first geometry row is used.
    if (g < 0)
        g = 0;
    m_handRow_ft = h;
    m_geometryRow = g;
    QStandardItem *idItem = m_geometryModel.item(g, 0);
    QStandardItem *nameItem = m_geometryModel.item(g, 1);
    // A missing model cell gives an empty id and name, which are still sent in the queries below.
    const QString id = idItem ? idItem->text() : QString();
    const QString name = nameItem ? nameItem->text() : QString();
    const QByteArray idText = id.toLatin1();

    QString assigned;
    if (!m_link.getText(&assigned, "digisense hand_geometry_of_body b%.2d", b)) {
        report(QStringLiteral("Error ln1069: Unable to get info of hand assignment"));
        return;
    }
    int other = -1;
    if (assigned != QLatin1String("none") && !findOtherHandForGeometry(id, h, &other)) {
        if (!m_link.set("digisense hand_geometry_of_body b%.2d none", b)) {
            report(QStringLiteral("Error ln1078: Unable to delete assignment of hand"));
            return;
        }
    }
    bool available = false;
    if (!m_link.getBool(&available, "digisense hand_geometry_for_body_available b%.2d %s", b, idText.constData())) {
        report(QStringLiteral("Error ln1087: Unable to get info wether hand geometrie is available for hand"));
        return;
    }
    if (available) {
        if (!m_link.set("digisense hand_geometry_of_body b%.2d %s", b, idText.constData())) {
            report(QStringLiteral("Error ln1095: Unable to set assignment between hand and geometry"));
            return;
        }
        setHandText(h, HandGeometry, name);
    } else {
        // other is reset so a match left over from the check above cannot appear in the message.
        other = -1;
        if (findOtherHandForGeometry(id, h, &other)) {
            QMessageBox::critical(this, QStringLiteral("Milvor2"),
                                  tr("Body cannot be calibrated to hand H%1.\nBody is already calibrated to hand H%2.")
                                      .arg(b)
                                      .arg(other + 1),
                                  QMessageBox::Ok);
            return;
        }
        // The confirmation is asked only when the Cal flag of this hand is set. Cancel is the
        // default button, and anything but Ok leaves the hand unchanged.
        QStandardItem *isCal = m_handModel.item(h, HandIsCal);
        if (isCal && isCal->data(Qt::EditRole).toBool()
            && QMessageBox::warning(this, tr("Warning"), tr("Overwrite body calibration data of hand H%1?").arg(b),
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
                   != QMessageBox::Ok)
            return;
        // The markers are read before the body is cleared, so a geometry
        // that cannot be read leaves the hand's calibration as it was.
        QVector<QVector<double>> markers;
        // If the markers cannot be read, no body data is changed, and the code falls through to
        // the common refresh at the end.
        if (readGeometryHandMarkers(id, &markers)) {
            if (!m_link.set("body desc digisense b%.2d \"\"", b)) {
                report(QStringLiteral("Error ln1122: Unable to delete description of digisense hand"));
                return;
            }
            setHandText(h, HandName, QString());
            // The body is set to zero markers before the new count is written. For example, a
            // geometry with 5 markers writes count 0, then count 5, then markers m01 to m05.
            if (!m_link.set("body number_of_marker digisense b%.2d 0", b)) {
                report(QStringLiteral("Error ln1129: Unable to delete calibration of digisense hand"));
                return;
            }
            if (!m_link.set("body number_of_marker digisense b%.2d %d", b, int(markers.size()))) {
                report(QStringLiteral("Error ln1140: Unable to delete calibration of digisense hand"));
                return;
            }
            for (int m = 0; m < markers.size(); ++m) {
                const QVector<double> &p = markers.at(m);
                // m + 1 gives the 1-based marker name, so index 0 is sent as m01.
                if (!m_link.set("body marker digisense b%.2d m%.2d %f %f %f", b, m + 1, p.at(0), p.at(1), p.at(2))) {
                    report(QStringLiteral("Error ln1148: Unable to set number of marker of digisense hand"));
                    return;
                }
            }
            if (!m_link.set("digisense hand_geometry_of_body b%.2d %s", b, idText.constData())) {
                report(QStringLiteral("Error ln1156: Unable to assignment between hand and geometry"));
                return;
            }
            setHandText(h, HandGeometry, name);
            // The geometry model is rebuilt only after the new assignment is stored, so it reads
            // the updated state.
            refreshGeometryModel();
        }
    }
    // The hand and geometry rows saved above are reselected after the refreshes, because
    // rebuilding the models clears the selection.
    refreshHandModel();
    updateGainEditable();
    refreshCalibrationStatus();
    checkCustomCalibration();
    selectRow(tableView_selectedHands_ft, m_handRow_ft);
    selectRow(tableView_availableGeometries_ft, m_geometryRow);
    updateSelectButton_ft();
    updateDeselectButton_ft();
    updateDeselectButton_tl();
    updateDeleteButton_ft();
}

// Only rows 0 to 3 have their geometry assignment cleared. Any other row, or no selection (-1),
// only refreshes the hand model and reselects. A failed controller write is reported, but the
// table text is still cleared.
void DigisenseAdministrationDlg::on_pushButton_deselect_ft_clicked()
{
    const int h = currentRow(tableView_selectedHands_ft);
    m_handRow_ft = h;
    if (h >= 0 && h <= 3) {
        m_geometryRow = currentRow(tableView_availableGeometries_ft);
        if (!m_link.set("digisense hand_geometry_of_body b%.2d none", h + 1))
            report(QStringLiteral("Error ln1185: Unable to deselect handgeometry"));
        setHandText(h, HandGeometry, QString());
        refreshGeometryModel();
        selectRow(tableView_availableGeometries_ft, m_geometryRow);
        updateDeselectButton_ft();
        updateDeleteButton_ft();
    }
    refreshHandModel();
    selectRow(tableView_selectedHands_ft, m_handRow_ft);
    updateGainEditable();
    refreshCalibrationStatus();
}

// The load dialog runs modally. Once it returns, everything is reread and the hand row saved
// beforehand is reselected.
void DigisenseAdministrationDlg::on_pushButton_load_ft_clicked()
{
    m_handRow_ft = currentRow(tableView_selectedHands_ft);
    m_geometryLoadDlg->update_and_exec();
    refreshAll();
    restoreHandSelection();
    updateDeleteButton_ft();
    updateSelectButton_tl();
    updateDeselectButton_tl();
}

// The save dialog is given the geometry model before it runs, so it works on the list as currently
// shown.
void DigisenseAdministrationDlg::on_pushButton_save_ft_clicked()
{
    m_geometrySaveDlg->setHandGeometries(&m_geometryModel);
    m_geometrySaveDlg->update_and_exec();
}

// Sets every cell of the geometry model enabled, including cells that refreshes had disabled, so
// the shared model reaches the delete dialog with all rows enabled.
void DigisenseAdministrationDlg::enableGeometryItems()
{
    for (int r = 0; r < m_geometryModel.rowCount(); ++r)
        for (int c = 0; c < m_geometryModel.columnCount(); ++c)
            if (QStandardItem *item = m_geometryModel.item(r, c))
                item->setEnabled(true);
}

// The delete dialog gets the shared geometry model, with every item enabled first, and runs
// modally. Afterwards the calibration status is refreshed, and the saved hand row and the button
// states are restored.
void DigisenseAdministrationDlg::on_pushButton_delete_ft_clicked()
{
    m_handRow_ft = currentRow(tableView_selectedHands_ft);
    m_geometryDeleteDlg->setModel(&m_geometryModel);
    enableGeometryItems();
    m_geometryDeleteDlg->update_and_exec();
    refreshCalibrationStatus();
    restoreHandSelection();
    if (!m_locked)
        pushButton_select_ft->setEnabled(currentRow(tableView_selectedHands_ft) >= 0
                                         && currentRow(tableView_availableGeometries_ft) >= 0);
    updateDeselectButton_ft();
    updateDeselectButton_tl();
    updateDeleteButton_ft();
}
