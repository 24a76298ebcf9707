// Page "Hand Geometry Calibration": the name, handedness and thimble set of
// a new hand geometry, the two-step finger calibration and its result.

#include "digisenseadministrationdlg.h"

#include "calibrationhelpdlg.h"
#include "calibrationprogressdlg.h"
#include "digisensetexts.h"
#include "resultdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

using namespace DigisenseText;

// The 400 ms image timer pauses while the modal help dialog is open and restarts afterwards, even
// if it was stopped before.
void DigisenseAdministrationDlg::on_pushButton_help_ftc_clicked()
{
    m_imageTimer_ftc.stop();
    {
        CalibrationHelpDlg help(m_io, this);
        help.exec();
    }
    m_imageTimer_ftc.start(400);
}

// Only items with an id in their data are looked up; a typed name has none. Any reply other than
// left checks right, and a failed query leaves the radios as they are.
void DigisenseAdministrationDlg::on_comboBox_geoName_ftc_currentIndexChanged(int index)
{
    const QString id = comboBox_geoName_ftc->itemData(index).toString();
    if (id.isEmpty())
        return;
    const QByteArray idText = id.toLatin1();
    QString handedness;
    if (!m_link.getText(&handedness, "digisense handedness %s", idText.constData())) {
        report(QStringLiteral("Error: Unable to get info handedness of handgeometry %1").arg(id));
        return;
    }
    if (handedness == QLatin1String("left"))
        radioButton_left_ftc->setChecked(true);
    else
        radioButton_right_ftc->setChecked(true);
}

void DigisenseAdministrationDlg::on_comboBox_fingerSet_ftc_currentIndexChanged(int index)
{
    // Index -1 arrives when the combo is emptied and is ignored.
    if (index < 0)
        return;
    updateFingerSetPicture();
    updateSimulateOption();
}

void DigisenseAdministrationDlg::on_radioButton_left_ftc_toggled(bool)
{
    updateFingerSetPicture();
}

void DigisenseAdministrationDlg::on_tableView_selectedHands_ftc_clicked(const QModelIndex &index)
{
    // A click on the HandSimulate cell flips its boolean; a click in any column records the row.
    if (index.column() == HandSimulate) {
        QStandardItem *item = m_handModel.itemFromIndex(index);
        if (!item || !m_handModel.setData(index, !item->data(Qt::EditRole).toBool(), Qt::EditRole))
            report(QStringLiteral("Error ln3802: Unable to setdata"));
    }
    m_handRow_ftc = index.row();
}

// Before overwriting, one warning is shown for each existing entry with the same text, and Cancel
// or closing the box aborts. After a successful run the lists are refilled, and the typed name and
// the first page's selection are chosen again.
void DigisenseAdministrationDlg::on_pushButton_calibrate_ftc_clicked()
{
    // Saved before the refreshes below, which may reset the selection.
    const int firstPageRow = currentRow(tableView_selectedHands_ft);
    const QString name = comboBox_geoName_ftc->currentText();
    for (int i = 0; i < comboBox_geoName_ftc->count(); ++i) {
        if (comboBox_geoName_ftc->itemText(i) != name)
            continue;
        QMessageBox box(QMessageBox::Warning, tr("Warning"), tr("Overwriting hand geometry '") + name + tr("'\nContinue?"),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok)
            return;
    }
    if (!runFingerCalibration(name))
        return;
    report(QStringLiteral("Digisense calibration applied"));
    fillGeometryNames();
    refreshGeometryModel();
    refreshHandModel();
    refreshCalibrationStatus();
    comboBox_geoName_ftc->setCurrentIndex(comboBox_geoName_ftc->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    selectRow(tableView_selectedHands_ft, firstPageRow);
}

// Checks the inputs in order and stops at the first problem with a warning. It then sets
// handedness and thimble set and runs the progress dialog. It returns true only if the result
// dialog returns nonzero.
bool DigisenseAdministrationDlg::runFingerCalibration(const QString &name)
{
    auto warn = [this](const QString &text) {
        QMessageBox::warning(this, tr("Digisense Calibration"), text, QMessageBox::Ok);
        return false;
    };
    if (spinBox_numberOfHands->value() < 1)
        return warn(tr("Please set at least one hand\nSee digisense settings dialog"));
    if (comboBox_fingerSet_ftc->currentIndex() < 0)
        return warn(tr("Please select a thimble set"));
    if (name.isEmpty())
        return warn(tr("Please select or enter a name for the hand geometry"));
    // 100 characters are allowed, 101 are not.
    if (name.size() > 100)
        return warn(tr("Maximun length of the hand geometry name is 100 characters"));
    if (!m_link.set(radioButton_left_ftc->isChecked() ? "digisense calibration_handedness left"
                                                      : "digisense calibration_handedness right"))
        return warn(tr("Setting of the handedness unsuccessful"));
    // The thimble set id is the combo's item data, not its visible text.
    const QByteArray thimbleSet = comboBox_fingerSet_ftc->currentData().toString().toLatin1();
    if (!m_link.set("digisense calibration_thimble_set %s", thimbleSet.constData()))
        return warn(tr("Setting of the thimble set unsuccessful"));
    QString available;
    // Only an exact no blocks the run. A failed query is treated as no; any other reply goes
    // ahead.
    if (!m_link.getText(&available, "cal available digisense")) {
        report(QStringLiteral("Error: Unable to get info whether digisense calibration is available"));
        available = QStringLiteral("no");
    }
    if (available == QLatin1String("no"))
        return warn(tr("Digisense calibration is not available"));

    report(QStringLiteral("Digisense calibration started"));
    int run = 0;
    {
        CalibrationProgressDlg progress(m_io, this, m_versions, true);
        run = progress.runCalibration("digisense");
    }
    if (run == 0) {
        report(QStringLiteral("Digisense calibration aborted"));
        return false;
    }
    QString geometryId;
    // Empty for a new name; with duplicate texts the last match wins.
    for (int i = 0; i < comboBox_geoName_ftc->count(); ++i)
        if (comboBox_geoName_ftc->itemText(i) == name)
            geometryId = comboBox_geoName_ftc->itemData(i).toString();
    int result = 0;
    {
        // The result dialog gets the hand count from the settings page.
        ResultDlg resultDlg(m_io, this, spinBox_numberOfHands->value());
        resultDlg.setGeometryId(geometryId.toLatin1().constData());
        resultDlg.setGeometryDescription(name.toLatin1().constData());
        resultDlg.setThimbleSetId(thimbleSet.constData());
        resultDlg.simulate5Finger = checkBox_3_5_ftc->isChecked();
        result = resultDlg.exec();
    }
    if (result == 0)
        report(QStringLiteral("Digisense calibration discarded"));
    return result != 0;
}
