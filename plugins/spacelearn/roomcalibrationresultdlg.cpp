/*
 * Shows the outcome of a room calibration: the wand's residual and range, and for each camera its
 * residual and share of used frames, all read from the controller, plus a red warning when
 * accepting would reset a room adjustment that is not the identity. The constructor lays out the
 * table once. update_and_exec reads fresh values, stores in m_adjustmentNeutral whether the
 * adjustment is neutral, and runs the dialog modally. accept() later relies on that stored flag,
 * so the reset happens only in the case where the warning was shown. Controllers below protocol
 * 0.16 have no adjustment: both the neutrality test and the reset then report success without
 * asking the controller anything.
 */
#include "roomcalibrationresultdlg.h"

#include "controllercount.h"
#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"
#include "spacelearnreplies.h"
#include "ui_roomcalibrationresultdlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QTableWidgetItem>

namespace {

// Height of one table row in pixels; update_and_exec also uses it to size the table for up to ten
// camera rows plus the header.
const int RowHeight = 20;

}

RoomCalibrationResultDlg::RoomCalibrationResultDlg(IOManager *io, QWidget *parent, BackendVersions *versions,
                                                   bool isRecalibration)
    : QDialog(parent), ui(new Ui::RoomCalibrationResultDialog), m_io(io), m_versions(versions),
      m_isRecalibration(isRecalibration)
{
    ui->setupUi(this);
    QTableWidget *table = ui->tableWidget;
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("Camera"), QStringLiteral("Residual"), QStringLiteral("Used Frames")});
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(RowHeight);
    // The camera column is fixed at 90 px; the residual column follows its header hint and the
    // last column stretches.
    table->setColumnWidth(0, 90);
    // Every column title whole, beside the vertical scroll bar.
    QHeaderView *header = table->horizontalHeader();
    // Width starts from both frame edges plus the scroll bar's extent, then adds each column's
    // larger of its size and its header hint. For example, a frame of 1, a bar of 16 and columns
    // of 90, 80 and 100 give 2 + 16 + 270 = 288 px.
    int width = 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    for (int c = 0; c < table->columnCount(); ++c)
        width += qMax(header->sectionSize(c), header->sectionSizeHint(c));
    table->setMinimumWidth(width);
    // The captions of the wand values as wide as the wider needs, so that
    // both values start in one column.
    const int caption = qMax(ui->label->sizeHint().width(), ui->label_2->sizeHint().width());
    // A caption that already had a larger minimum width keeps it.
    for (QLabel *label : {ui->label, ui->label_2})
        label->setFixedWidth(qMax(label->minimumWidth(), caption));
}

RoomCalibrationResultDlg::~RoomCalibrationResultDlg()
{
    delete ui;
}

bool RoomCalibrationResultDlg::hasRoomAdjustment() const
{
    // Without a version record there is no adjustment.
    return m_versions && m_versions->protocolVersion >= VersionTriple(0, 16, -1);
}

int RoomCalibrationResultDlg::update_and_exec()
{
    double wand[2] = {0, 0};
    // A return of 0 means both values were read. Otherwise both labels are cleared, so no text
    // from an earlier run stays.
    if (m_io->getDoubles(wand, 2, "spacelearn wand_residual") == 0) {
        ui->label_wand_res->setText(QString::number(wand[0], 'f', 2) + QStringLiteral(" mm"));
        ui->label_wand_range->setText(QString::number(wand[1], 'f', 2) + QStringLiteral(" mm"));
    } else {
        ui->label_wand_res->clear();
        ui->label_wand_range->clear();
    }

    int n = 0;
    // A failed count or a negative value gives an empty table.
    if (getCount(m_io, &n, CountLimit::Cameras, "camera number_of_cameras") != 0 || n < 0)
        n = 0;
    QTableWidget *table = ui->tableWidget;
    table->setRowCount(n);
    for (int i = 1; i <= n; ++i) {
        double residual[2] = {0, 0};
        // A value that cannot be read shows as nothing, never as another's.
        const bool read = m_io->getDoubles(residual, 2, "spacelearn cam_residual c%02d", i) == 0;
        // Row i - 1 holds camera i, named with two zero-padded digits (c01, c02, ...) as in the
        // query.
        table->setItem(i - 1, 0, new QTableWidgetItem(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'))));
        table->setItem(i - 1, 1,
                       new QTableWidgetItem(read ? QStringLiteral("%1 mm").arg(residual[0], 0, 'f', 2) : QString()));
        table->setItem(i - 1, 2,
                       new QTableWidgetItem(read ? QStringLiteral("%1%").arg(Spacelearn::sharePercent(residual[1]))
                                                 : QString()));
    }
    // The height covers the header plus the rows, capped at 11 rows. For example, 3 cameras give 4
    // * 20 + 4 = 84 px, and 20 cameras give 11 * 20 + 4 = 224 px, with the rest scrolled.
    table->setMinimumHeight(qMin(n + 1, 11) * RowHeight + 4);

    // Kept for accept(), so the reset follows exactly the case in which the warning below is
    // shown.
    m_adjustmentNeutral = room_adjustment_is_neutral();
    if (m_adjustmentNeutral || m_isRecalibration)
        ui->label_spacealign_reset_warning->clear();
    else
        ui->label_spacealign_reset_warning->setText(
            tr("<b><font color=red>Accept this room calibration will reset the room adjustment.</font></b>"));

    ui->pushButton_2->setFocus();
    return exec();
}

bool RoomCalibrationResultDlg::room_adjustment_is_neutral()
{
    // Controllers without an adjustment count as neutral, so there is no warning and no reset.
    if (!hasRoomAdjustment())
        return true;
    char value[IOManager::TextSize] = "";
    // Only a value that was read and fails the identity test makes the adjustment non-neutral; a
    // value that cannot be read does not. The same buffer is reused for the translation.
    if (m_io->getString(value, "tracking extra_rotation") == 0 && !Spacelearn::rotationIsNeutral(value))
        return false;
    if (m_io->getString(value, "tracking extra_translation") == 0 && !Spacelearn::translationIsNeutral(value))
        return false;
    double scaling = 1.0;
    // A scaling that cannot be read counts as neutral; otherwise it must equal 1.0 exactly.
    if (m_io->getDouble(&scaling, "tracking extra_scaling") != 0)
        return true;
    return scaling == 1.0;
}

bool RoomCalibrationResultDlg::reset_room_adjustment()
{
    if (!hasRoomAdjustment())
        return true;
    // Shows the refusal in a box and returns false, so the first failure ends the sequence.
    const auto refused = [this](const char *text) {
        QMessageBox::warning(this, QStringLiteral("Room adjustment"), QString::fromLatin1(text), QMessageBox::Ok);
        return false;
    };
    // Sets the identity matrix as nine values, then the zero translation, then unit scaling. A
    // refused step leaves the later ones unchanged.
    if (m_io->setParameter("tracking extra_rotation %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f", 1.0, 0.0, 0.0,
                           0.0, 1.0, 0.0, 0.0, 0.0, 1.0) != 0)
        return refused("Error during changing rotation angles");
    if (m_io->setParameter("tracking extra_translation %.3f %.3f %.3f", 0.0, 0.0, 0.0) != 0)
        return refused("Error during changing zero point");
    if (m_io->setParameter("tracking extra_scaling %.4f", 1.0) != 0)
        return refused("Error during changing scaling factor");
    return true;
}

void RoomCalibrationResultDlg::accept()
{
    // A failed reset has said so in its box; the event display hears only of
    // a reset that happened.
    if (!m_adjustmentNeutral && !m_isRecalibration && reset_room_adjustment())
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, "room adjustment reset");
    QDialog::accept();
}

#include "moc_roomcalibrationresultdlg.cpp"
