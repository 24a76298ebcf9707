/*
 * Runs the room calibration setup. update_and_exec reads the controller's state into the form,
 * starts tracking and shows the dialog modally; that state covers the configuration lock,
 * tracking, wand types, distances, coordinate type, duration and static cameras. Calibrate writes
 * the form back as spacelearn parameters, hides the dialog and hands over to the progress dialog
 * and then the result dialog. A cancelled or discarded run sets m_reopen, so the form opens again.
 * An accepted run appends a block to the log, tells the controller to accept and closes with 1.
 * Failed reads fall back to defaults, and several requests depend on the protocol version through
 * atLeast.
 */
#include "roomcalibrationdialog.h"

#include "controllercount.h"
#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"
#include "roomcalibrationprogressdlg.h"
#include "roomcalibrationresultdlg.h"
#include "spacelearnportdlg.h"
#include "spacelearnreplies.h"
#include "ui_roomcalibrationdialog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QPixmap>
#include <QTableWidgetItem>

#include <algorithm>
#include <cstring>

// The pictures are compiled into a static library: nothing would pull them
// into the plugin without this.
static void initSpacelearnResources()
{
    Q_INIT_RESOURCE(spacelearn);
}

namespace {

// Duration in seconds. The form compares against it exactly to decide whether to warn and to open
// the details.
const double DefaultDuration = 30.0;
// What the operator may type as the duration, in seconds.
const QPair<double, double> OperatorDurationRange{10.0, 300.0};

struct CalibrationSet
{
    const char *text;
    double d12, d13, d14; // the controller's order: 1-2, 1-3, 1-4
    // Sets with false here are left out of the list for the model that isZentiq() checks.
    bool onZentiq;
};

// On the model isZentiq() checks, set S is left out, so set M becomes combo entry 0; the wand
// length handler treats index 0 accordingly.
const CalibrationSet CalibrationSets[] = {
    {QT_TRANSLATE_NOOP("RoomCalibrationDialog", "Room Calibration Set S"), 278, 163, 83, false},
    {QT_TRANSLATE_NOOP("RoomCalibrationDialog", "Room Calibration Set M"), 384, 225, 114, true},
    {QT_TRANSLATE_NOOP("RoomCalibrationDialog", "Room Calibration Set L"), 710, 550, 200, false},
};
// The expert entry is always appended last. Its distances are replaced by the controller's when
// those match no set.
const CalibrationSet ExpertSet = {QT_TRANSLATE_NOOP("RoomCalibrationDialog", "expert"), 240, 150, 90, true};

// Packed as item data; select_angle_tool compares these three values one by one.
QVariantList distances(double d12, double d13, double d14)
{
    return QVariantList{d12, d13, d14};
}

QString twoDigitCamera(int camera)
{
    return QStringLiteral("c%1").arg(camera, 2, 10, QLatin1Char('0'));
}

}

const char RoomCalibrationDialog::LogFileName[] = "spacelearn_out.txt";

RoomCalibrationDialog::RoomCalibrationDialog(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ui(new Ui::roomCalibration), m_io(io), m_versions(versions), m_parentWidget(parent)
{
    initSpacelearnResources();
    ui->setupUi(this);
    m_lockIcon = QIcon(QStringLiteral(":/lock.png"));
    // The dialog follows its size hint, so hiding the static camera table or the details shrinks
    // it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The item data is the minimum marker quality. The box and its label are hidden, yet
    // update_and_exec still selects an entry and Calibrate sends it.
    ui->cb_markerQuality->addItem(tr("any quality"), 0.01);
    ui->cb_markerQuality->addItem(tr("normal quality"), 0.3);
    ui->cb_markerQuality->addItem(tr("high quality"), 0.7);
    ui->label_8->hide();
    ui->cb_markerQuality->hide();

    // Coordinate types and calibration sets are filled once, with the versions known at
    // construction.
    fill_coordinate_types();
    fill_calibration_sets();
    QTableWidget *table = ui->tableStaticCameras;
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Camera"), QStringLiteral("Status"), QStringLiteral("Model"), QStringLiteral("Serial")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);

    ui->tableStaticCameras->hide();
    ui->line_staticCameras->hide();
    ui->label_staticCameras->hide();
    ui->checkBox_recal->setChecked(false);

    // Created once and used again by every run.
    m_progressDialog = new CalibrationProgressDlg(m_io, this, m_versions, false);
}

RoomCalibrationDialog::~RoomCalibrationDialog()
{
    // Not a child: a top-level window of its own.
    delete m_progressDialog;
    delete ui;
}

bool RoomCalibrationDialog::isZentiq() const
{
    // False without version information, so a null versions object takes the general path.
    return m_versions && m_versions->model == QLatin1String("ZENTIQ");
}

bool RoomCalibrationDialog::atLeast(int major, int minor) const
{
    // A null versions object fails every version check, so the paths for older controllers are
    // taken.
    return m_versions && m_versions->protocolVersion >= VersionTriple(major, minor, -1);
}

void RoomCalibrationDialog::report(const char *text)
{
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text);
}

void RoomCalibrationDialog::fill_coordinate_types()
{
    QComboBox *list = ui->cb_coordinateType;
    list->clear();
    // From protocol 1.9 the list comes from the controller, types t01 to tNN, each with a
    // description. Any failed read reports the error and falls back to the three built-in types;
    // the partial list is discarded because fill_builtin_coordinate_types clears the box.
    if (atLeast(1, 9)) {
        int count = 0;
        if (getCount(m_io, &count, CountLimit::Numbered, "spacelearn number_of_available_coordinate_types") != 0) {
            report("Error: Cannot get information room calibration coordinate types");
        } else {
            bool complete = true;
            for (int i = 1; i <= count && complete; ++i) {
                char name[IOManager::TextSize] = "";
                if (m_io->getString(name, "spacelearn available_coordinate_type t%02d", i) != 0) {
                    complete = false;
                    break;
                }
                // first_camera is never offered.
                if (std::strcmp(name, "first_camera") == 0)
                    continue;
                char desc[IOManager::TextSize] = "";
                if (m_io->getString(desc, "spacelearn available_coordinate_type_desc %s", name) != 0) {
                    complete = false;
                    break;
                }
                // The shown text is the description and the item data is the name, both without
                // quotes; update_and_exec selects by that name.
                list->addItem(Spacelearn::withoutDoubleQuotes(desc), Spacelearn::withoutDoubleQuotes(name));
            }
            if (complete)
                return;
            report("Error: Cannot get information room calibration coordinate type name");
        }
    }
    fill_builtin_coordinate_types();
}

void RoomCalibrationDialog::fill_builtin_coordinate_types()
{
    QComboBox *list = ui->cb_coordinateType;
    list->clear();
    list->addItem(tr("normal"), QStringLiteral("normal"));
    list->addItem(tr("powerwall"), QStringLiteral("powerwall"));
    list->addItem(tr("powerwall standing"), QStringLiteral("powerwall_standing"));
}

void RoomCalibrationDialog::fill_calibration_sets()
{
    QComboBox *list = ui->cb_calibrationSet;
    list->clear();
    for (const CalibrationSet &set : CalibrationSets)
        if (set.onZentiq || !isZentiq())
            list->addItem(tr(set.text), distances(set.d12, set.d13, set.d14));
    // The expert index is counted after the filtering, so it is 3 on most models and 1 on the one
    // isZentiq() checks.
    m_expertIndex = list->count();
    list->addItem(tr(ExpertSet.text), distances(ExpertSet.d12, ExpertSet.d13, ExpertSet.d14));
    // Never narrower than its longest name, whatever the layout has left,
    // and with room to spare before the arrow: fitted to the pixel, the
    // name's last letter is cut wherever the rendering rounds it wider.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int spare = 2 * list->fontMetrics().averageCharWidth();
    list->setMinimumWidth(qMax(list->minimumWidth(), list->sizeHint().width() + spare));
}

bool RoomCalibrationDialog::config_locked()
{
    // Locked only when the controller answers exactly "no"; a failed read or a protocol before 1.9
    // counts as unlocked.
    if (!atLeast(1, 9))
        return false;
    char value[IOManager::TextSize] = "";
    return m_io->getString(value, "config is_changeable") == 0 && std::strcmp(value, "no") == 0;
}

bool RoomCalibrationDialog::tracking_available()
{
    // Available unless the controller answers exactly "no"; failures and protocols before 0.17
    // count as available.
    if (!atLeast(0, 17))
        return true;
    char value[IOManager::TextSize] = "";
    return !(m_io->getString(value, "tracking available") == 0 && std::strcmp(value, "no") == 0);
}

int RoomCalibrationDialog::update_and_exec()
{
    // The lock is read anew at each opening. When it is locked, every editing control is disabled
    // here, and the enabling code below leaves these controls alone while m_configLocked is set.
    m_configLocked = config_locked();
    m_recalibrationChoice = false;
    if (m_configLocked) {
        setWindowIcon(m_lockIcon);
        for (QWidget *w : std::initializer_list<QWidget *>{ui->dsb_wand, ui->cb_calibrationSet, ui->cb_coordinateType,
                                                           ui->cb_markerQuality, ui->checkBox_recal,
                                                           ui->doubleSpinBox_duration, ui->pushButton_durationDefault,
                                                           ui->pb_calibrate})
            w->setEnabled(false);
    } else {
        setWindowIcon(m_parentWidget ? m_parentWidget->windowIcon() : QIcon());
    }
    update_last_calibration_date();

    // Without tracking, the controls are disabled, the details are hidden and none of the
    // controller's settings are read; the form keeps the values it already holds.
    if (!tracking_available()) {
        set_controls_enabled(false);
        show_details(false);
    } else {
        set_controls_enabled(true);
        read_duration();
        // The details open by themselves when the controller's duration differs from 30 s, so the
        // differing value is visible.
        show_details(ui->doubleSpinBox_duration->value() != DefaultDuration);
        m_calibrationBlocked = false;

        char wand[IOManager::TextSize] = "";
        char noAngle[IOManager::TextSize] = "";
        if (m_io->getString(wand, "spacelearn has_type wand") != 0)
            wand[0] = '\0';
        if (m_io->getString(noAngle, "spacelearn has_type wand_no_angle") != 0)
            noAngle[0] = '\0';
        // Each has_type answer counts as yes, as no, or as neither when the read failed or
        // returned other text. The operator may choose between the two kinds only when both
        // answers are yes.
        const bool wandYes = std::strcmp(wand, "yes") == 0, wandNo = std::strcmp(wand, "no") == 0;
        const bool noAngleYes = std::strcmp(noAngle, "yes") == 0, noAngleNo = std::strcmp(noAngle, "no") == 0;
        m_recalibrationChoice = wandYes && noAngleYes;

        // Tracking starts only when the controller reports nothing active or an error, and from
        // protocol 0.14 only when tracking is also available.
        start_tracking();

        // A failed read shows 0, which check_distances treats as missing, so Calibrate stays
        // disabled.
        double length = 0.0;
        if (m_io->getDouble(&length, "spacelearn wand_length") != 0)
            length = 0.0;
        ui->dsb_wand->setValue(length);

        // 0.3 is the fallback. With the list 0.01, 0.3 and 0.7, a controller value of 0.5 selects
        // "normal quality".
        double quality = 0.3;
        if (m_io->getDouble(&quality, "spacelearn marker_min_quality") != 0)
            quality = 0.3;
        QList<double> qualities;
        for (int i = 0; i < ui->cb_markerQuality->count(); ++i)
            qualities << ui->cb_markerQuality->itemData(i).toDouble();
        ui->cb_markerQuality->setCurrentIndex(Spacelearn::markerQualityIndex(qualities, quality));

        if (wandNo && noAngleYes) {
            // Only the re-calibration is offered.
            ui->checkBox_recal->setChecked(true);
            ui->checkBox_recal->setEnabled(false);
            read_calibration_available();
        } else {
            // Only the full calibration is offered: the box is cleared and disabled.
            if (wandYes && noAngleNo) {
                ui->checkBox_recal->setChecked(false);
                ui->checkBox_recal->setEnabled(false);
            }
            // A failed read leaves all three at 0, which matches no set. The expert entry then
            // takes the zeros, and check_distances keeps Calibrate disabled.
            double angle[3] = {0, 0, 0};
            if (m_io->getDoubles(angle, 3, "spacelearn angle") != 0)
                angle[0] = angle[1] = angle[2] = 0.0;
            select_angle_tool(angle);

            char type[IOManager::TextSize] = "normal";
            if (m_io->getString(type, "spacelearn coordinate_type") != 0)
                std::strcpy(type, "normal");
            // An unknown type gives -1 from findData, which leaves the box with no selection.
            ui->cb_coordinateType->setCurrentIndex(
                ui->cb_coordinateType->findData(QString::fromLatin1(type), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));

            // When both kinds exist, the box follows the type of the controller's last run. It
            // stays disabled for mid_camera and while the configuration is locked.
            if (wandYes && noAngleYes) {
                if (!m_configLocked && ui->cb_coordinateType->currentData().toString() != QLatin1String("mid_camera"))
                    ui->checkBox_recal->setEnabled(true);
                char last[IOManager::TextSize] = "wand";
                if (m_io->getString(last, "spacelearn type") != 0)
                    std::strcpy(last, "wand");
                ui->checkBox_recal->setChecked(std::strcmp(last, "wand_no_angle") == 0);
            }
            update_recalibration_state();
            // The controller must report the room calibration available ("yes"); otherwise
            // Calibrate stays disabled, and m_calibrationBlocked keeps check_distances from
            // enabling it.
            read_calibration_available();
        }
    }

    // This also runs without tracking; it does nothing while Calibrate is blocked or the
    // configuration is locked.
    check_distances();
    // setChecked signals only a change of state, so a box that was already checked would keep the
    // previous opening's rows. This call refills them.
    if (ui->checkBox_recal->isEnabled() && ui->checkBox_recal->isChecked())
        fill_static_camera_table();

    // The procedure hides the dialog during a run, which ends this modal
    // run; a cancelled or discarded run asks for it again.
    int result = 0;
    do {
        m_reopen = false;
        result = exec();
    } while (m_reopen);
    return result;
}

void RoomCalibrationDialog::select_angle_tool(const double angle[3])
{
    // The controller's order is 1-2, 1-3, 1-4, while dsb_b holds 1-4 and dsb_c holds 1-3; so
    // angle[1] goes to dsb_c and angle[2] to dsb_b.
    ui->dsb_a->setValue(angle[0]);
    ui->dsb_b->setValue(angle[2]);
    ui->dsb_c->setValue(angle[1]);
    QComboBox *list = ui->cb_calibrationSet;
    for (int i = 0; i < list->count(); ++i) {
        const QVariantList d = list->itemData(i).toList();
        // The comparison is exact: the controller's values must equal a set's distances exactly,
        // or the expert entry is chosen.
        if (d.size() == 3 && d.at(0).toDouble() == angle[0] && d.at(1).toDouble() == angle[1]
            && d.at(2).toDouble() == angle[2]) {
            list->setCurrentIndex(i);
            return;
        }
    }
    // The expert entry now carries the controller's distances, so choosing it again in the box
    // brings them back.
    list->setItemData(m_expertIndex, distances(angle[0], angle[1], angle[2]));
    list->setCurrentIndex(m_expertIndex);
}

void RoomCalibrationDialog::read_calibration_available()
{
    char value[IOManager::TextSize] = "";
    // Only an exact "yes" counts; a failed read blocks calibration.
    if (m_io->getString(value, "cal available room") == 0 && std::strcmp(value, "yes") == 0) {
        if (!m_configLocked)
            ui->pb_calibrate->setEnabled(true);
        m_calibrationBlocked = false;
    } else {
        ui->pb_calibrate->setEnabled(false);
        m_calibrationBlocked = true;
    }
}

void RoomCalibrationDialog::on_cb_calibrationSet_currentIndexChanged(int index)
{
    // Only the operator's choice: the opening selects without this.
    if (!ui->cb_calibrationSet->hasFocus())
        return;
    // The fields take the entry's distances in the same swapped order as select_angle_tool.
    const QVariantList d = ui->cb_calibrationSet->itemData(index).toList();
    if (d.size() == 3) {
        ui->dsb_a->setValue(d.at(0).toDouble());
        ui->dsb_b->setValue(d.at(2).toDouble());
        ui->dsb_c->setValue(d.at(1).toDouble());
    }
    // Expert keeps the wand length and focuses it for typing. The fixed sets preset it: 410 for
    // the first two entries and 710 for set L, and only set M (entry 0) on the model isZentiq()
    // checks.
    if (index == m_expertIndex) {
        ui->dsb_wand->setFocus();
        ui->dsb_wand->selectAll();
    } else if (isZentiq()) {
        if (index == 0)
            ui->dsb_wand->setValue(410);
    } else if (index == 0 || index == 1) {
        ui->dsb_wand->setValue(410);
    } else if (index == 2) {
        ui->dsb_wand->setValue(710);
    }
    update_recalibration_state();
}

void RoomCalibrationDialog::on_cb_coordinateType_currentIndexChanged(int index)
{
    const QString type = ui->cb_coordinateType->itemData(index).toString();
    const bool midCamera = type == tr("mid_camera");
    for (QWidget *w : std::initializer_list<QWidget *>{ui->label_3, ui->label_4, ui->label_5, ui->label_6,
                                                       ui->cb_calibrationSet, ui->dsb_a, ui->dsb_b, ui->dsb_c})
        w->setVisible(!midCamera);
    // A locked configuration keeps the box disabled, and so does a
    // controller that offers one of the two kinds only.
    if (m_recalibrationChoice)
        ui->checkBox_recal->setEnabled(!midCamera && !m_configLocked);
    // The picture is found by the type's name: "normal" loads ":/images/normal.png". A type
    // without a picture leaves the label empty.
    ui->l_CoordinateSystem->setPixmap(QPixmap(QStringLiteral(":/images/") + type + QStringLiteral(".png")));
}

void RoomCalibrationDialog::update_recalibration_state()
{
    // The three distance fields are editable only for the expert set in a full calibration. A
    // re-calibration fixes the set and the coordinate type and shows page 1 of the stack.
    const bool recal = ui->checkBox_recal->isChecked();
    const bool expert = ui->cb_calibrationSet->currentIndex() == m_expertIndex;
    ui->dsb_a->setEnabled(expert && !recal);
    ui->dsb_b->setEnabled(expert && !recal);
    ui->dsb_c->setEnabled(expert && !recal);
    if (!m_configLocked)
        ui->cb_calibrationSet->setEnabled(!recal);
    if (recal) {
        ui->stackedWidget->setCurrentIndex(1);
        ui->cb_coordinateType->setEnabled(false);
    } else {
        ui->stackedWidget->setCurrentIndex(0);
        if (!m_configLocked)
            ui->cb_coordinateType->setEnabled(true);
    }
}

void RoomCalibrationDialog::on_checkBox_recal_stateChanged(int state)
{
    update_recalibration_state();
    if (state == Qt::Checked) {
        // The table stays hidden on the model isZentiq() checks but is filled either way; there,
        // enough_static_cameras and send_static_cameras do not use it.
        if (!isZentiq()) {
            ui->line_staticCameras->show();
            ui->label_staticCameras->show();
            ui->tableStaticCameras->show();
        }
        fill_static_camera_table();
    } else {
        ui->line_staticCameras->hide();
        ui->label_staticCameras->hide();
        ui->tableStaticCameras->hide();
    }
}

void RoomCalibrationDialog::fill_static_camera_table()
{
    // The flag keeps on_tableStaticCameras_cellChanged from acting while the rows are built.
    m_cameraTableReady = false;
    QTableWidget *table = ui->tableStaticCameras;
    int n = 0;
    // A failed or negative count leaves the table empty.
    if (getCount(m_io, &n, CountLimit::Cameras, "camera number_of_cameras") != 0 || n < 0)
        n = 0;
    table->setRowCount(n);
    for (int i = 1; i <= n; ++i) {
        char reply[IOManager::TextSize] = "";
        if (m_io->sendCommand(reply, "milvor2 get camera camera c%02d", i) != 0)
            reply[0] = '\0';
        // Words 5 and 6 of the reply are the model and the serial; the model names the description
        // request.
        const QByteArray model = Spacelearn::word(reply, 5);
        const QByteArray serial = Spacelearn::word(reply, 6);
        char descReply[IOManager::TextSize] = "";
        if (m_io->sendCommand(descReply, "milvor2 get camera model_desc %s", model.constData()) != 0)
            descReply[0] = '\0';
        const QString description = Spacelearn::withoutDoubleQuotes(Spacelearn::word(descReply, 5).constData());
        bool fixed = false;
        if (m_io->getBool(&fixed, "spacelearn fixed_camera c%02d", i) != 0)
            fixed = false;
        // Before protocol 1.18 every camera counts as having a reference, and so does a camera
        // whose read failed.
        bool reference = true;
        if (atLeast(1, 18) && m_io->getBool(&reference, "spacelearn has_reference c%02d", i) != 0)
            reference = true;

        QTableWidgetItem *cells[4] = {
            new QTableWidgetItem(twoDigitCamera(i)),
            new QTableWidgetItem(fixed ? QStringLiteral("static") : QStringLiteral("moved")),
            new QTableWidgetItem(description),
            new QTableWidgetItem(QString::fromLatin1(serial)),
        };
        // Only column 0 can be checked. Calibrate counts and sends its check state, and the Status
        // text follows it.
        cells[0]->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        cells[0]->setCheckState(fixed ? Qt::Checked : Qt::Unchecked);
        for (int c = 1; c < 4; ++c) {
            cells[c]->setFlags(Qt::ItemIsEnabled);
            cells[c]->setTextAlignment(Qt::AlignCenter);
        }
        // Without a reference the camera cannot stay static.
        if (!reference)
            for (QTableWidgetItem *cell : cells)
                cell->setFlags(Qt::NoItemFlags);
        for (int c = 0; c < 4; ++c)
            table->setItem(i - 1, c, cells[c]);
    }
    table->resizeRowsToContents();
    // 488 / 4 gives 122 pixels for each of the first three columns; the last column stretches over
    // the rest.
    for (int c = 0; c < 3; ++c)
        table->setColumnWidth(c, 488 / table->columnCount());
    m_cameraTableReady = true;
}

void RoomCalibrationDialog::on_tableStaticCameras_cellChanged(int row, int column)
{
    // Once the table is ready, only changes in the check column update that row's Status text.
    if (!m_cameraTableReady || column != 0)
        return;
    QTableWidgetItem *status = ui->tableStaticCameras->item(row, 1);
    if (status)
        status->setText(ui->tableStaticCameras->item(row, 0)->checkState() == Qt::Checked ? QStringLiteral("static")
                                                                                            : QStringLiteral("moved"));
}

void RoomCalibrationDialog::check_distances()
{
    if (m_calibrationBlocked || m_configLocked)
        return;
    // Any zero distance or a zero wand length disables Calibrate. Unlike
    // read_calibration_available, this can enable it only while it is not blocked.
    const bool zero = ui->dsb_wand->value() == 0 || ui->dsb_a->value() == 0 || ui->dsb_b->value() == 0
        || ui->dsb_c->value() == 0;
    ui->pb_calibrate->setEnabled(!zero);
}

void RoomCalibrationDialog::on_dsb_wand_valueChanged()
{
    check_distances();
}

void RoomCalibrationDialog::on_dsb_a_valueChanged()
{
    check_distances();
}

void RoomCalibrationDialog::on_dsb_b_valueChanged()
{
    check_distances();
}

void RoomCalibrationDialog::on_dsb_c_valueChanged()
{
    check_distances();
}

void RoomCalibrationDialog::set_controls_enabled(bool enabled)
{
    // The error label is set first, so losing tracking takes priority over the duration warning.
    update_error_label(enabled);
    ui->label_7->setEnabled(enabled);
    if (!m_configLocked)
        for (QWidget *w : std::initializer_list<QWidget *>{ui->dsb_wand, ui->cb_calibrationSet, ui->cb_coordinateType,
                                                           ui->cb_markerQuality, ui->checkBox_recal})
            w->setEnabled(enabled);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->label_3, ui->label_4, ui->dsb_a, ui->label_5, ui->dsb_b,
                                                       ui->label_6, ui->dsb_c, ui->label_2, ui->label_8,
                                                       ui->pushButton_details})
        w->setEnabled(enabled);
    if (!m_configLocked) {
        ui->pb_calibrate->setEnabled(enabled);
        // While the controls are disabled, the blocked flag also keeps check_distances from
        // enabling Calibrate.
        m_calibrationBlocked = !ui->pb_calibrate->isEnabled();
    }
    // From protocol 0.12 the duration can be changed; for older controllers its field and default
    // button stay disabled whatever enabled is.
    if (atLeast(0, 12)) {
        ui->label_duration->setEnabled(enabled);
        ui->label_lastSpacelearn->setEnabled(enabled);
        if (!m_configLocked) {
            ui->doubleSpinBox_duration->setEnabled(enabled);
            ui->pushButton_durationDefault->setEnabled(enabled);
        }
    } else {
        ui->label_duration->setEnabled(false);
        ui->doubleSpinBox_duration->setEnabled(false);
        ui->pushButton_durationDefault->setEnabled(false);
        ui->label_lastSpacelearn->setEnabled(enabled);
    }
}

void RoomCalibrationDialog::update_error_label(bool trackingAvailable)
{
    if (!trackingAvailable) {
        ui->label_error->setText(tr("<b><font color=red>Tracking is not available!</font></b>"));
        ui->label_error->show();
    } else if (ui->doubleSpinBox_duration->value() == DefaultDuration) {
        ui->label_error->clear();
        ui->label_error->hide();
    } else {
        ui->label_error->setText(
            tr("<font color=red>Room calibration duration differs from the default of %1 s!</font>").arg(30));
        ui->label_error->show();
    }
}

void RoomCalibrationDialog::read_duration()
{
    double duration = DefaultDuration;
    // Before protocol 0.12 nothing is requested and the default is shown; a failed read reports
    // the error and uses the default.
    if (atLeast(0, 12) && m_io->getDouble(&duration, "spacelearn duration") != 0) {
        report("Error: Cannot get information room calibration duration");
        duration = DefaultDuration;
    }
    // The field holds the controller's duration even outside the range the
    // operator may type: a clamped value would be sent with the next run.
    QDoubleSpinBox *field = ui->doubleSpinBox_duration;
    // A controller value of 5 s widens the range to 5 to 300.
    field->setRange(std::min(OperatorDurationRange.first, duration), std::max(OperatorDurationRange.second, duration));
    field->setValue(duration);
}

void RoomCalibrationDialog::on_pushButton_durationDefault_clicked()
{
    ui->doubleSpinBox_duration->setValue(DefaultDuration);
}

void RoomCalibrationDialog::on_doubleSpinBox_duration_valueChanged(double)
{
    update_error_label(true);
}

void RoomCalibrationDialog::show_details(bool shown)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->label_duration_empty, ui->label_duration,
                                                       ui->doubleSpinBox_duration, ui->pushButton_durationDefault,
                                                       ui->label_lastSpacelearn})
        w->setVisible(shown);
    ui->pushButton_details->setText(shown ? QStringLiteral("Hide &details") : QStringLiteral("Show &details"));
}

void RoomCalibrationDialog::on_pushButton_details_clicked()
{
    // The button's own text holds the state: "Show &details" means the details are hidden, so the
    // click shows them.
    show_details(ui->pushButton_details->text().toLower() == QLatin1String("show &details"));
}

void RoomCalibrationDialog::update_last_calibration_date()
{
    char value[IOManager::TextSize] = "none";
    // Before protocol 1.11, or after a failed read, "none" makes the label show "-".
    if (!atLeast(1, 11) || m_io->getString(value, "spacelearn last_date") != 0)
        std::strcpy(value, "none");
    ui->label_lastSpacelearn->setText(
        QStringLiteral("Date and time of the last room calibration: %1").arg(Spacelearn::lastCalibrationDate(value)));
}

void RoomCalibrationDialog::start_tracking()
{
    char status[IOManager::TextSize] = "";
    if (m_io->getString(status, "status active") != 0)
        status[0] = '\0';
    // Tracking starts only when nothing is active ("none") or the state is "err". A failed read
    // gives an empty status, which counts as active, so no start is sent.
    if (std::strcmp(status, "none") != 0 && std::strcmp(status, "err") != 0)
        return;
    if (atLeast(0, 14)) {
        char available[IOManager::TextSize] = "";
        if (m_io->getString(available, "tracking available") != 0 || std::strcmp(available, "yes") != 0)
            return;
    }
    char reply[IOManager::TextSize] = "";
    m_io->sendCommand(reply, "milvor2 tracking start");
}

void RoomCalibrationDialog::stop_tracking()
{
    char status[IOManager::TextSize] = "";
    if (m_io->getString(status, "status active") != 0)
        status[0] = '\0';
    // The reverse test: stop unless the state is none or err. A failed read counts as active, so
    // stop is sent.
    if (std::strcmp(status, "none") == 0 || std::strcmp(status, "err") == 0)
        return;
    char reply[IOManager::TextSize] = "";
    m_io->sendCommand(reply, "milvor2 tracking stop");
}

void RoomCalibrationDialog::reject()
{
    // Rejecting, by Escape or the close button among others, stops the tracking that
    // update_and_exec started.
    stop_tracking();
    QDialog::reject();
}

void RoomCalibrationDialog::on_pushButton_advanced_clicked()
{
    // Tracking stops while the transfer dialog runs and starts again afterwards, under
    // start_tracking's conditions.
    stop_tracking();
    SpacelearnPortDlg *transfer = new SpacelearnPortDlg(m_parentWidget, m_io);
    transfer->update_and_exec();
    start_tracking();
    delete transfer;
}

void RoomCalibrationDialog::on_pb_calibrate_clicked()
{
    if (atLeast(0, 12)) {
        double duration = DefaultDuration;
        // A failed read compares against 30 s instead of the controller's value.
        if (m_io->getDouble(&duration, "spacelearn duration") != 0) {
            report("Error: Cannot get information room calibration duration");
            duration = DefaultDuration;
        }
        const double field = ui->doubleSpinBox_duration->value();
        // The duration is sent only when it differs, and with one decimal: 12.34 is sent as 12.3.
        if (field != duration && m_io->setParameter("spacelearn duration %.1f", field) != 0)
            report("Error: Cannot set room calibration duration");
    }

    const bool recalibration = ui->checkBox_recal->isChecked();
    if (recalibration) {
        // This is checked before any other parameter is sent, so a refused re-calibration has
        // changed only the duration.
        const int n = min_static_cameras();
        if (!enough_static_cameras(n)) {
            QMessageBox::warning(this, tr("Milvor2"),
                                 n == 1 ? QStringLiteral("At least one camera must be static")
                                        : QStringLiteral("At least %1 cameras must be static").arg(n),
                                 QMessageBox::Ok);
            return;
        }
        m_io->setParameter("spacelearn type wand_no_angle");
        send_static_cameras();
    } else {
        m_io->setParameter("spacelearn type wand");
    }
    // The controller's order: 1-2, 1-3, 1-4.
    m_io->setParameter("spacelearn angle %.3f %.3f %.3f", ui->dsb_a->value(), ui->dsb_c->value(), ui->dsb_b->value());
    m_io->setParameter("spacelearn wand_length %.3f", ui->dsb_wand->value());
    // Sent even though the quality box is hidden; it holds the entry chosen from the controller's
    // value.
    m_io->setParameter("spacelearn marker_min_quality %.2f", ui->cb_markerQuality->currentData().toDouble());
    m_io->setParameter("spacelearn coordinate_type %s",
                       ui->cb_coordinateType->currentData().toString().toLatin1().constData());

    // Hiding ends this dialog's exec while the progress dialog runs; update_and_exec shows it
    // again if m_reopen is set.
    hide();
    report("calibration started");
    // 0 means the run was cancelled: tracking starts again and the form reopens.
    if (m_progressDialog->runCalibration("room") == 0) {
        m_reopen = true;
        report("calibration canceled");
        start_tracking();
        return;
    }

    // The result dialog is told of a re-calibration only when the operator could choose it; a
    // forced one passes false.
    RoomCalibrationResultDlg result(m_io, this, m_versions, recalibration && ui->checkBox_recal->isEnabled());
    if (result.update_and_exec() == 0) {
        m_reopen = true;
        report("calibration discarded");
        start_tracking();
        return;
    }

    report("calibration accepted");
    // The log block reads the run's values from the controller before accept_new_calibration is
    // sent.
    write_log_block();
    char reply[IOManager::TextSize] = "";
    m_io->sendCommand(reply, "milvor2 spacelearn accept_new_calibration");
    update_last_calibration_date();
    // m_reopen is still false here, so update_and_exec returns after this.
    done(1);
}

int RoomCalibrationDialog::min_static_cameras()
{
    // Protocols before 1.9 and failed reads require 2; newer controllers give the number
    // themselves.
    if (!atLeast(1, 9))
        return 2;
    int n = 0;
    if (m_io->getInt(&n, "spacelearn fixed_camera_min_number") != 0) {
        report("Error: Cannot get information of minimum number of fixed camera");
        return 2;
    }
    return n;
}

bool RoomCalibrationDialog::enough_static_cameras(int n)
{
    if (isZentiq())
        return true;
    int count = 0;
    const QTableWidget *table = ui->tableStaticCameras;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *cell = table->item(row, 0);
        if (cell && cell->checkState() == Qt::Checked)
            ++count;
    }
    return count >= n;
}

void RoomCalibrationDialog::send_static_cameras()
{
    if (isZentiq()) {
        // On this model cameras c01 and c02 are always set static, whatever the table says.
        for (int camera = 1; camera <= 2; ++camera)
            if (m_io->setParameter("spacelearn fixed_camera c%02d yes", camera) != 0)
                report("Error: Cannot set fixed camera for room recalibration");
        return;
    }
    const QTableWidget *table = ui->tableStaticCameras;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *cell = table->item(row, 0);
        if (!cell)
            continue;
        // The camera number is parsed back from the Camera text: "c03" gives 3.
        const int camera = QString(cell->text()).remove(QLatin1Char('c')).remove(QLatin1Char('C')).toInt();
        char reply[IOManager::TextSize] = "";
        // Every row is sent, as yes or no, so earlier settings for unchecked cameras are replaced.
        m_io->sendCommand(reply, "milvor2 set spacelearn fixed_camera c%02d %s", camera,
                          cell->checkState() == Qt::Checked ? "yes" : "no");
    }
}

void RoomCalibrationDialog::write_log_block()
{
    int n = 0;
    if (getCount(m_io, &n, CountLimit::Cameras, "camera number_of_cameras") != 0 || n < 0)
        n = 0;
    double wand[2] = {0, 0};
    // When the wand residual cannot be read, null is passed, which logBlock writes as empty
    // values.
    const bool wandRead = m_io->getDoubles(wand, 2, "spacelearn wand_residual") == 0;
    QList<Spacelearn::LogCamera> cameras;
    for (int i = 1; i <= n; ++i) {
        // A value that cannot be read is written empty, never as another's.
        const auto read = [this, i](const char *parameter) {
            char value[IOManager::TextSize] = "";
            return m_io->getString(value, "%s c%02d", parameter, i) == 0 ? QByteArray(value) : QByteArray();
        };
        // The fields are, in order, identity, residual and new calibration, as LogCamera declares
        // them.
        cameras.append({read("camera camera"), read("spacelearn cam_residual"), read("spacelearn new")});
    }
    const QList<QByteArray> lines =
        Spacelearn::logBlock(QDateTime::currentDateTime(), wandRead ? wand : nullptr, cameras);
    for (const QByteArray &line : lines)
        append_to_log(line);
}

void RoomCalibrationDialog::append_to_log(const QByteArray &text)
{
    // The file is opened, written and closed for each line. When it cannot be opened, for example
    // because the directory is missing, the line is dropped without notice.
    QFile file(QDir::homePath() + QStringLiteral("/.OXA/Milvor2/") + QLatin1String(LogFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    // Text mode writes each "\n" as the platform's line end.
    file.write(text);
    file.write("\n");
    file.close();
}

#include "moc_roomcalibrationdialog.cpp"
