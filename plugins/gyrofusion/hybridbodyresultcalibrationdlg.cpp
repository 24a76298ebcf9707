/*
 * Builds a modal dialog that shows the result of one hybrid body calibration: body name, device
 * ID, model, residual and sensor delay as caption/value label pairs, plus a 3x3 rotation table
 * that stays hidden until asked for. update_and_execute reads twelve doubles from the controller
 * for the sensor named by sensorText, fills the table, collapses the details and runs the dialog.
 * The details button toggles the table and its caption. OK asks the controller to accept the
 * result and ends the dialog with 1 when it replies "milvor2 ok", otherwise -1; Cancel ends with 0
 * and sends nothing.
 */
#include "hybridbodyresultcalibrationdlg.h"

#include "busnames.h"
#include "gyrofusionresources.h"
#include "gyrofusiontexts.h"
#include "iomanager.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

HybridBodyResultCalibrationDlg::HybridBodyResultCalibrationDlg(IOManager *ioManager, QWidget *parent,
                                                               QStringList sensorInfo, const QString &bodyName,
                                                               const QString &vendorDescription,
                                                               const QString &modelDescription, double residual,
                                                               double sensorDelay)
    : QDialog(parent), ioManager(ioManager), sensorInfo(sensorInfo)
{
    initGyrofusionResources();
    // Padding to three entries keeps at(2) below and the three at() calls in sensorText in range
    // when the caller passes fewer words; a one-word list, for example, gains two empty strings.
    while (this->sensorInfo.size() < 3)
        this->sensorInfo << QString();
    setObjectName(QStringLiteral("hybridBodyResultCalibrationDialog"));
    setWindowTitle(tr("Hybrid Body Calibration Result"));
    setWindowModality(Qt::ApplicationModal);
    resize(474, 476);
    setMinimumWidth(400);
    setSizeGripEnabled(true);
    QVBoxLayout *layout = new QVBoxLayout(this);
    QGridLayout *grid = new QGridLayout;
    // Creates a caption label in column 0 and a value label in column 1 of the given grid row,
    // both owned by the dialog, and returns them so a caller can adjust them afterwards, as the
    // vendor row does.
    const auto pair = [this, grid](int row, const char *captionName, const QString &caption, const char *valueName,
                                   const QString &value) {
        QLabel *c = new QLabel(caption, this);
        c->setObjectName(QLatin1String(captionName));
        QLabel *v = new QLabel(value, this);
        v->setObjectName(QLatin1String(valueName));
        grid->addWidget(c, row, 0);
        grid->addWidget(v, row, 1);
        return std::make_pair(c, v);
    };
    pair(0, "label_name_1", tr("name"), "label_name", bodyName);
    pair(1, "label_deviceId_1", tr("device ID"), "label_deviceId", GyroText::withoutSingleQuotes(this->sensorInfo.at(2)));
    // The vendor row is built and then hidden, so grid row 2 is occupied but shows nothing.
    const auto vendor = pair(2, "label_vendor_1", tr("vendor"), "label_vendor", vendorDescription);
    vendor.first->hide();
    vendor.second->hide();
    pair(3, "label_model_1", tr("model"), "label_model", modelDescription);
    pair(4, "label_residual_2", tr("residual [deg]"), "label_residual", QString::number(residual, 'f', 2));
    pair(5, "label_sensorDelay_1", tr("sensor delay [ms]"), "label_sensorDelay", QString::number(sensorDelay, 'f', 2));
    QLabel *pixmap = new QLabel(this);
    pixmap->setObjectName(QStringLiteral("label_pixmap"));
    pixmap->setPixmap(QPixmap(QStringLiteral(":/inertial_en.png")));
    // The picture spans rows 0 and 1 of column 2, beside the name and device ID.
    grid->addWidget(pixmap, 0, 2, 2, 1);
    layout->addLayout(grid);
    label_rotationMatrix = new QLabel(tr("new hybrid rotation matrix:"), this);
    label_rotationMatrix->setObjectName(QStringLiteral("label_rotationMatrix"));
    layout->addWidget(label_rotationMatrix);
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setWhatsThis(tr("Shows the new hybrid rotation matrix"));
    // The table is read-only and has no selection; its rows are only created once
    // update_and_execute has data.
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->setColumnCount(3);
    tableWidget->horizontalHeader()->setSectionsClickable(false);
    tableWidget->verticalHeader()->setSectionsClickable(false);
    tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    tableWidget->clearContents();
    layout->addWidget(tableWidget);
    QFrame *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line_3"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    QHBoxLayout *buttons = new QHBoxLayout;
    pushButton_showDetails = new QPushButton(tr("Show &details"), this);
    pushButton_showDetails->setObjectName(QStringLiteral("pushButton_showDetails"));
    QPushButton *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("pushButton_ok"));
    ok->setWhatsThis(tr("Accept changes and close the dialog"));
    QPushButton *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    cancel->setWhatsThis(tr("Discard changes and close the dialog"));
    // With autoDefault off, no button becomes the default just by taking focus.
    for (QPushButton *b : {pushButton_showDetails, ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // A stretch at index 1 keeps Show details on the left and pushes OK and Cancel to the right.
    buttons->insertStretch(1);
    layout->addLayout(buttons);
    // Binds the on_pushButton_*_clicked slots through the object names set above, so renaming a
    // button's object name silently disconnects its slot.
    QMetaObject::connectSlotsByName(this);
}

QByteArray HybridBodyResultCalibrationDlg::sensorText() const
{
    // Joins the three words as "%1 %2 '%3'" with the third in single quotes, for example "a b
    // 'c'", and converts to Latin-1 for the printf-style %s of the controller calls.
    return QStringLiteral("%1 %2 '%3'").arg(sensorInfo.at(0), sensorInfo.at(1), sensorInfo.at(2)).toLatin1();
}

int HybridBodyResultCalibrationDlg::update_and_execute()
{
    // Zeroed so unused slots hold no garbage; only indices 3 to 11 are shown.
    double values[12] = {0};
    // A missing ioManager or a nonzero return from getDoubles counts as failure; the error is only
    // sent when there is an ioManager to send it through.
    if (!ioManager || ioManager->getDoubles(values, 12, "inertial new_sensor_handeye %s", sensorText().constData()) != 0) {
        if (ioManager)
            ioManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                                   "Error: Unable to get sensor hybrid calibration result");
    } else {
        tableWidget->setRowCount(3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // The nine matrix values are read column by column: row 1, column 2 takes values[3
                // + 6 + 1] = values[10]. Each is shown with four decimals.
                QTableWidgetItem *item = new QTableWidgetItem(QStringLiteral("%1").arg(values[3 + 3 * c + r], 0, 'f', 4));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                tableWidget->setItem(r, c, item);
            }
        tableWidget->resizeRowsToContents();
    }
    // The details always start collapsed, whether or not the fetch succeeded; after a failure the
    // table keeps the rows it already had, none the first time.
    label_rotationMatrix->hide();
    tableWidget->hide();
    pushButton_showDetails->setText(tr("Show &details"));
    adjustSize();
    return exec();
}

void HybridBodyResultCalibrationDlg::on_pushButton_showDetails_clicked()
{
    // The table's visibility drives the toggle, and the caption label and the button text follow
    // it.
    const bool show = tableWidget->isHidden();
    tableWidget->setVisible(show);
    label_rotationMatrix->setVisible(show);
    pushButton_showDetails->setText(show ? tr("Hide &details") : tr("Show &details"));
    adjustSize();
}

void HybridBodyResultCalibrationDlg::on_pushButton_ok_clicked()
{
    char reply[IOManager::TextSize] = {0};
    // A missing ioManager, a nonzero send result, or any reply other than exactly "milvor2 ok" all
    // end the dialog with -1.
    if (!ioManager
        || ioManager->sendCommand(reply, "milvor2 inertial accept_new_sensor_handeye %s", sensorText().constData()) != 0
        || qstrcmp(reply, "milvor2 ok") != 0) {
        done(-1);
        return;
    }
    done(1);
}

void HybridBodyResultCalibrationDlg::on_pushButton_cancel_clicked()
{
    // Cancel ends with 0 and sends nothing to the controller.
    done(0);
}

#include "moc_hybridbodyresultcalibrationdlg.cpp"
