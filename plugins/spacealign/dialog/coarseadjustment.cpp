/*
 * Builds the Coarse tab: a table of camera coordinates beside a frame where two combo boxes pick
 * the axes pointing right and up. Four labels show the axes pointing left, down, toward and away,
 * and a RenderArea draws them as coloured lines over a picture chosen by the room calibration's
 * coordinate type. loadCoarse fills the boxes, asks the controller for that type through
 * IOManager, and sets the axes from the Fine tab's angles while reacting is cleared. After that, a
 * box change completes the axes through AxesOrientationTable, redraws, and writes the matching
 * angles to the parent dialog, enabling its apply button.
 */
#include "coarseadjustment.h"

#include "iomanager.h"
#include "spacealigndlg2g.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

RenderArea::RenderArea(int size, QWidget *parent) : QLabel(parent), m_size(size)
{
    setFixedSize(size, size);
}

void RenderArea::setType(int type)
{
    m_type = type;
    // Types 0 and 1 share a picture; every other value, -1 and 5 included, shows the plain
    // background.
    const char *picture = type == 0 || type == 1 ? ":/normal.png"
                          : type == 2            ? ":/powerwall_standing.png"
                          : type == 3            ? ":/mid_camera.png"
                                                 : ":/background.png";
    m_pixmap = QPixmap(QLatin1String(picture));
    update();
}

void RenderArea::setState(const AxesState &state)
{
    m_state = state;
    update();
}

void RenderArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(event->rect(), Qt::white);
    painter.drawPixmap(0, 0, m_pixmap, 0, 0, m_size, m_size);
    // -1 (before loadCoarse) and 5 (no usable type) show the picture without lines.
    if (m_type < 0 || m_type == 5)
        return;
    // Line geometry follows the background picture's width, loaded on each paint, not m_size; c is
    // its centre. Directions 0 to 3 run from the centre to 10 pixels inside the left, right, top
    // and bottom edges. Directions 4 and 5 run diagonally to the lower left and upper right, each
    // with two short head strokes.
    const int w = QPixmap(QStringLiteral(":/background.png")).width();
    const int c = w / 2;
    struct Direction
    {
        QLine line, head1, head2;
    };
    const Direction directions[6] = {
        {{c, c, 10, c}, {10, c, 15, c - 5}, {10, c, 15, c + 5}},
        {{c, c, w - 10, c}, {w - 10, c, w - 15, c - 5}, {w - 10, c, w - 15, c + 5}},
        {{c, c, c, 10}, {c, 10, c - 5, 15}, {c, 10, c + 5, 15}},
        {{c, c, c, w - 10}, {c, w - 10, c - 5, w - 15}, {c, w - 10, c + 5, w - 15}},
        {{c, c, 30, w - 30}, {30, w - 30, 30, w - 37}, {30, w - 30, 37, w - 30}},
        {{c, c, w - 30, 30}, {w - 30, 30, w - 37, 30}, {w - 30, 30, w - 30, 37}},
    };
    for (int d = 0; d < 6; ++d) {
        const int code = m_state.at(d);
        // The code in slot d picks the pen: code / 2 gives the colour (0–1 red, 2–3 green, 4–5
        // blue). An even code is drawn solid with a head, an odd one dotted without. For example,
        // code 3 is a green dotted line and code 4 a blue arrow.
        const QColor colour = code / 2 == 0 ? Qt::red : code / 2 == 1 ? Qt::green : Qt::blue;
        const bool positive = code % 2 == 0;
        painter.setPen(QPen(colour, 2, positive ? Qt::SolidLine : Qt::DotLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(directions[d].line);
        if (positive) {
            painter.drawLine(directions[d].head1);
            painter.drawLine(directions[d].head2);
        }
    }
}

CoarseAdjustment::CoarseAdjustment(IOManager *io, const BackendVersions *versions, SpacealignDlg2g *parent)
    : QWidget(parent), io(io), versions(versions), dialog(parent)
{
    buildForm();
    // buildForm must run first: the picture takes its square size from the stacked widget, fixed
    // at 206 pixels.
    m_picture = new RenderArea(stackedWidget->width(), this);
    m_picture->setType(-1);
    stackedWidget->addWidget(m_picture);
    stackedWidget->setCurrentWidget(m_picture);
    // Runs after buildForm has given comboBox_right, comboBox_top and pushButton_reset the object
    // names the on_… slots are matched by.
    QMetaObject::connectSlotsByName(this);
}

void CoarseAdjustment::buildForm()
{
    setObjectName(QStringLiteral("CoarseAdjustmentClass"));
    setWindowTitle(QStringLiteral("CoarseAdjustment"));
    setWhatsThis(tr("Adjust room coordinate system by rotating around axes"));
    resize(825, 520);

    QLabel *cameraLabel = new QLabel(tr("Camera coordinates"), this);
    cameraLabel->setObjectName(QStringLiteral("lbl_camera_coordinates"));
    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setWhatsThis(tr("Camera coordinates"));
    tableView->setMinimumWidth(400);
    tableView->verticalHeader()->setDefaultSectionSize(22);
    tableView->verticalHeader()->hide();
    tableView->horizontalHeader()->setSectionsClickable(false);
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFixedWidth(301);
    QLabel *assign = new QLabel(tr("Assign axes to room directions:"), frame);
    assign->setObjectName(QStringLiteral("label"));
    stackedWidget = new QStackedWidget(frame);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setWhatsThis(tr("The current room coordinate system."));
    stackedWidget->setFixedSize(206, 206);
    comboBox_right = new QComboBox(frame);
    comboBox_right->setObjectName(QStringLiteral("comboBox_right"));
    comboBox_right->setWhatsThis(tr("Change the horizontal axis to rotate room coordinate system."));
    comboBox_right->setFixedSize(40, 20);
    comboBox_top = new QComboBox(frame);
    comboBox_top->setObjectName(QStringLiteral("comboBox_top"));
    comboBox_top->setWhatsThis(tr("Change the vertical axis to rotate room coordinate system."));
    comboBox_top->setFixedSize(40, 20);
    label_left = new QLabel(QStringLiteral("x"), frame);
    label_left->setObjectName(QStringLiteral("label_left"));
    label_left->setMinimumWidth(20);
    label_bottom = new QLabel(QStringLiteral("-y"), frame);
    label_bottom->setObjectName(QStringLiteral("label_bottom"));
    label_bottom_left = new QLabel(QStringLiteral("z"), frame);
    label_bottom_left->setObjectName(QStringLiteral("label_bottom_left"));
    label_top_right = new QLabel(QStringLiteral("-z"), frame);
    label_top_right->setObjectName(QStringLiteral("label_top_right"));
    pushButton_reset = new QPushButton(tr("&Reset"), frame);
    pushButton_reset->setObjectName(QStringLiteral("pushButton_reset"));
    pushButton_reset->setWhatsThis(tr("Reset room coordinate system to default values"));
    pushButton_reset->setFixedSize(77, 22);

    QGridLayout *grid = new QGridLayout;
    grid->addWidget(comboBox_top, 0, 1, Qt::AlignHCenter);
    grid->addWidget(label_top_right, 0, 2, Qt::AlignLeft);
    grid->addWidget(label_left, 1, 0);
    grid->addWidget(stackedWidget, 1, 1);
    grid->addWidget(comboBox_right, 1, 2);
    grid->addWidget(label_bottom_left, 2, 0);
    grid->addWidget(label_bottom, 2, 1, Qt::AlignHCenter);
    QVBoxLayout *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(assign);
    frameLayout->addLayout(grid);
    frameLayout->addWidget(pushButton_reset, 0, Qt::AlignRight);
    frameLayout->addStretch();

    QVBoxLayout *left = new QVBoxLayout;
    left->addWidget(cameraLabel);
    left->addWidget(tableView);
    QHBoxLayout *layout = new QHBoxLayout(this);
    // The frame has a fixed width, so this stretch gives all extra width to the camera table.
    layout->addLayout(left, 1);
    layout->addWidget(frame);
}

void CoarseAdjustment::setCameraModel(QAbstractItemModel *model)
{
    tableView->setModel(model);
}

void CoarseAdjustment::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Columns are spread only once a model is set. Each of the four gets a quarter of the view
    // less one pixel, e.g. 99 for a 403-pixel view.
    if (!tableView->model())
        return;
    const int width = tableView->width() / 4 - 1;
    for (int c = 0; c < 4; ++c)
        tableView->setColumnWidth(c, width);
}

int CoarseAdjustment::readCoordinateType()
{
    char value[IOManager::TextSize];
    // Protocol 1.9 and later ask for the last coordinate type and fall back to the plain query
    // when the answer is "none"; earlier versions ask only the plain query.
    const bool current = dialog->protocolAtLeast(1, 9);
    int result = io->getString(value, current ? "spacelearn last_coordinate_type" : "spacelearn coordinate_type");
    if (result == 0 && qstrcmp(value, "none") == 0)
        result = io->getString(value, "spacelearn coordinate_type");
    // A nonzero getString result from either query reports the error and returns -1, which
    // loadCoarse turns into type 5.
    if (result != 0) {
        dialog->message("Error: Cannot require room calibration coordinate type.");
        return -1;
    }
    return coordinateTypeOf(QByteArray(value));
}

AxesState CoarseAdjustment::currentState() const
{
    // Box indexes serve as axis codes because loadCoarse adds the items in code order 0 to 5; the
    // four labels are turned back into codes from their texts.
    AxesState s;
    s.left = axisCode(label_left->text());
    s.right = comboBox_right->currentIndex();
    s.top = comboBox_top->currentIndex();
    s.bottom = axisCode(label_bottom->text());
    s.toward = axisCode(label_bottom_left->text());
    s.away = axisCode(label_top_right->text());
    return s;
}

void CoarseAdjustment::applyState(const AxesState &s)
{
    label_left->setText(axisText(s.left));
    comboBox_right->setCurrentIndex(s.right);
    comboBox_top->setCurrentIndex(s.top);
    label_bottom->setText(axisText(s.bottom));
    label_top_right->setText(axisText(s.away));
    label_bottom_left->setText(axisText(s.toward));
    // The combo handlers, which also draw, do nothing while the boxes are
    // disabled (a locked configuration, angles that are no quarter turns).
    m_picture->setState(currentState());
}

void CoarseAdjustment::setTowardLabels(int toward)
{
    label_bottom_left->setText(axisText(toward));
    label_top_right->setText(axisText(oppositeAxis(toward)));
}

void CoarseAdjustment::afterAxisChange()
{
    // The picture is redrawn on every change. Angles go to the Fine tab, and apply is enabled,
    // only while reacting is set and the table has a row for the right, top and toward triple.
    m_picture->setState(currentState());
    if (!reacting)
        return;
    const AxesState s = currentState();
    const int row = table.find(s.right, s.top, s.toward);
    if (row < 0)
        return;
    const AxesOrientationTable::Entry &e = table.entry(row);
    dialog->setFineAngles(e.rx, e.ry, e.rz);
    emit do_btn_apply_enable(true);
}

void CoarseAdjustment::on_comboBox_right_currentIndexChanged(int index)
{
    // Index -1 arrives while loadCoarse clears the box and is ignored.
    if (!comboBox_right->isEnabled() || index < 0)
        return;
    int right = index, top = comboBox_top->currentIndex(), toward = -1;
    label_left->setText(oppositeAxisText(comboBox_right->currentText()));
    // When lookup reports false, the top box is set to top as lookup left it. If that changes its
    // index, the top box's handler runs inside this call before the toward labels below are set.
    if (!table.lookup(right, top, true, &toward))
        comboBox_top->setCurrentIndex(top);
    setTowardLabels(toward);
    afterAxisChange();
}

void CoarseAdjustment::on_comboBox_top_currentIndexChanged(int index)
{
    if (!comboBox_top->isEnabled() || index < 0)
        return;
    int right = comboBox_right->currentIndex(), top = index, toward = -1;
    label_bottom->setText(oppositeAxisText(comboBox_top->currentText()));
    if (!table.lookup(right, top, false, &toward))
        comboBox_right->setCurrentIndex(right);
    setTowardLabels(toward);
    afterAxisChange();
}

void CoarseAdjustment::on_pushButton_reset_clicked()
{
    // Acts only when both boxes are enabled, which needs a known coordinate type and quarter-turn
    // angles.
    if (comboBox_right->isEnabled() && comboBox_top->isEnabled())
        applyState(table.defaultState());
}

void CoarseAdjustment::refreshFromAngles()
{
    double rx = 0, ry = 0, rz = 0;
    dialog->getFineAngles(&rx, &ry, &rz);
    // Quarter-turn angles are rounded up to whole numbers with std::ceil, e.g. 89.9999 becomes 90
    // while -90.0 stays -90, and the default axes are turned by them. Other angles show the
    // default axes and disable the frame, and with it its boxes and reset button.
    if (anglesAreQuarterTurns(rx, ry, rz)) {
        applyState(rotateState(table.defaultState(), int(std::ceil(rx)), int(std::ceil(ry)), int(std::ceil(rz))));
        frame->setEnabled(true);
    } else {
        applyState(table.defaultState());
        frame->setEnabled(false);
    }
}

void CoarseAdjustment::loadCoarse()
{
    // reacting stays false for the whole load, so signals from clear, addItem and applyState write
    // no angles; it is set again at the end.
    reacting = false;
    for (QComboBox *box : {comboBox_top, comboBox_right}) {
        box->clear();
        for (int code = 0; code < 6; ++code)
            box->addItem(axisText(code));
    }
    m_coordinateType = readCoordinateType();
    // A failed read is shown as type 5: the background picture, no lines and disabled boxes.
    if (m_coordinateType == -1)
        m_coordinateType = 5;
    table.setType(m_coordinateType);
    m_picture->setType(m_coordinateType);
    m_picture->setState(currentState());
    // Boxes disabled here stay disabled when refreshFromAngles enables the frame, since Qt keeps
    // an explicitly disabled child disabled. Type 5 therefore also leaves reset unusable.
    const bool known = m_coordinateType != 5;
    comboBox_right->setEnabled(known);
    comboBox_top->setEnabled(known);
    refreshFromAngles();
    reacting = true;
}

#include "moc_coarseadjustment.cpp"
