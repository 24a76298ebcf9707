/*
 * Runs the "Fine" tab of the room adjustment. Seven spin boxes hold the offset, the rotation
 * angles and the scaling. Changes to the offset and angle boxes move the room on an AbcGLCanvas by
 * their difference from base arrays, which are reset on every load. Slots named after child
 * objects are bound by connectSlotsByName, so object names matter. loadFromRecord fills the boxes
 * from the record the owning dialog shares and records the controller's replies in base for later
 * edit checks. The matching button suspends the controller's extra transform, runs the matching
 * dialog, shows the record it left and then restores the transform.
 */
#include "cootrans.h"

#include "abcglcanvas.h"
#include "abcmatchingdialog.h"
#include "helpdialog.h"
#include "iomanager.h"
#include "spacealigndlg2g.h"
#include "xyzwidget.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Object names given here are what connectSlotsByName matches, so renaming a box also unbinds its
// on_<name>_valueChanged slot.
QDoubleSpinBox *spinBox(QWidget *parent, const char *name, double minimum, double maximum, int decimals,
                        const QString &whatsThis)
{
    QDoubleSpinBox *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setWhatsThis(whatsThis);
    return box;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, const QString &whatsThis = QString())
{
    QLabel *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWhatsThis(whatsThis);
    return l;
}

// Reset and help buttons are not kept in members; their object name alone binds them to
// on_<name>_clicked, e.g. "btn_resetVector" to on_btn_resetVector_clicked.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &whatsThis = QString())
{
    QPushButton *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setWhatsThis(whatsThis);
    return b;
}

// A group's title with its button at the right.
QHBoxLayout *titleRow(QLabel *title, QPushButton *button)
{
    QHBoxLayout *row = new QHBoxLayout;
    row->addWidget(title);
    row->addStretch();
    row->addWidget(button);
    return row;
}

QFrame *horizontalLine(QWidget *parent)
{
    QFrame *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// All three colour groups get the colour, so the label keeps it while the window is inactive or
// the label is disabled.
void setTextColour(QLabel *l, const QColor &colour)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Active, QPalette::WindowText, colour);
    p.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    p.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    l->setPalette(p);
}

}

// Order matters: the form must exist before createCanvas inserts the canvas into the stack and
// sets the view widgets' ranges. The matching dialog must exist before connectViewControls wires
// its signal. connectSlotsByName runs last so that every named child, the frame's included, is
// already there. The matching dialog is parented to the main window, not to this tab.
CooTrans::CooTrans(IOManager *io, const BackendVersions *versions, RoomTransformation *record,
                   SpacealignDlg2g *parent, QWidget *mainWindow)
    : QWidget(parent), io(io), versions(versions), dialog(parent), record(record)
{
    buildForm();
    reacting = false;
    clearAngleBases();
    clearTranslationBases();
    matching = new AbcMatchingDialog(io, versions, mainWindow);
    createCanvas();
    connectViewControls();
    // The same colour marks each grid on the canvas and its check box, even though
    // connectViewControls hides the boxes.
    const QColor xy(150, 150, 0), yz(0, 150, 150), xz(150, 0, 150);
    canvas->setXYGridColor(xy);
    canvas->setYZGridColor(yz);
    canvas->setXZGridColor(xz);
    const auto paint = [](QCheckBox *box, const QColor &colour) {
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, colour);
        box->setPalette(p);
    };
    paint(w_showXYGridCheckBox, xy);
    paint(w_showYZGridCheckBox, yz);
    paint(w_showXZGridCheckBox, xz);
    buildContextMenu();
    QMetaObject::connectSlotsByName(this);
}

// matching is a QPointer, so if the main window already deleted the dialog this deletes a null
// pointer and does nothing.
CooTrans::~CooTrans()
{
    delete matching;
}

// The stacked widget on the left takes all the extra width (stretch 1), while the control column
// on the right stays 300 pixels wide.
void CooTrans::buildForm()
{
    setObjectName(QStringLiteral("CooTransClass"));
    setWindowTitle(QStringLiteral("CooTrans"));
    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    const QString offsetHelp = tr("Vector for zero point offset");
    const QString rotationHelp = tr("Rotation angles:\nrx (eta)    range [-179 deg .. +180 deg]\nry (theta) range [-  90 "
                                    "deg .. +  90 deg]\nrz (phi)    range [-179 deg .. +180 deg]");
    QFrame *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFixedWidth(300);
    QVBoxLayout *right = new QVBoxLayout(frame);
    // The tab's own margins hold the column off the edges.
    right->setContentsMargins(0, 0, 0, 0);

    // Each group's reset button beside its title: at the dialog's minimum
    // height a row of its own per group would squash the boxes.
    right->addLayout(titleRow(label(frame, "label_7", tr("Zero point offset"), offsetHelp),
                              button(frame, "btn_resetVector", tr("Reset vector"), tr("Reset x, y, z to 0.00"))));
    QGridLayout *offset = new QGridLayout;
    label_posX = label(frame, "label_posX", tr("x [mm]"), offsetHelp);
    label_posY = label(frame, "label_posY", tr("y [mm]"), offsetHelp);
    label_posZ = label(frame, "label_posZ", tr("z [mm]"), offsetHelp);
    // Offsets are in millimetres, limited to plus or minus one million with two decimals.
    doubleSpinBox_x = spinBox(frame, "doubleSpinBox_x", -1000000, 1000000, 2, offsetHelp);
    doubleSpinBox_y = spinBox(frame, "doubleSpinBox_y", -1000000, 1000000, 2, offsetHelp);
    doubleSpinBox_z = spinBox(frame, "doubleSpinBox_z", -1000000, 1000000, 2, offsetHelp);
    offset->addWidget(label_posX, 0, 0);
    offset->addWidget(doubleSpinBox_x, 0, 1);
    offset->addWidget(label_posY, 1, 0);
    offset->addWidget(doubleSpinBox_y, 1, 1);
    offset->addWidget(label_posZ, 2, 0);
    offset->addWidget(doubleSpinBox_z, 2, 1);
    right->addLayout(offset);
    right->addWidget(horizontalLine(frame));

    right->addLayout(titleRow(label(frame, "label_rotation", tr("Rotation angles"), rotationHelp),
                              button(frame, "btn_resetAngles", tr("Reset angles"), tr("Reset rx, ry, rz to 0.00"))));
    QGridLayout *angles = new QGridLayout;
    label_rx = label(frame, "label_rx", tr("rx [deg]"), rotationHelp);
    label_ry = label(frame, "label_ry", tr("ry [deg]"), rotationHelp);
    label_rz = label(frame, "label_rz", tr("rz [deg]"), rotationHelp);
    doubleSpinBox_rx = spinBox(frame, "doubleSpinBox_rx", -179, 180, 2, rotationHelp);
    doubleSpinBox_ry = spinBox(frame, "doubleSpinBox_ry", -179, 180, 2, rotationHelp);
    doubleSpinBox_rz = spinBox(frame, "doubleSpinBox_rz", -179, 180, 2, rotationHelp);
    angles->addWidget(label_rx, 0, 0);
    angles->addWidget(doubleSpinBox_rx, 0, 1);
    angles->addWidget(label_ry, 1, 0);
    angles->addWidget(doubleSpinBox_ry, 1, 1);
    angles->addWidget(label_rz, 2, 0);
    angles->addWidget(doubleSpinBox_rz, 2, 1);
    right->addLayout(angles);
    right->addWidget(horizontalLine(frame));

    label_scaling_2 = label(frame, "label_scaling_2", tr("Scaling (+/- 5%)"), tr("Scaling factor"));
    right->addLayout(titleRow(label_scaling_2, button(frame, "btn_resetScaling", tr("Reset scaling"),
                                                      tr("Reset scaling factor to 1.000"))));
    QGridLayout *scaling = new QGridLayout;
    scaling->addWidget(label(frame, "label_factor_2", tr("factor"), tr("Scaling factor")), 0, 0);
    // The box starts in the narrow 0.95..1.05 range at four decimals with steps of 0.001;
    // updateScalingRange widens it when a loaded value needs it.
    doubleSpinBox_scalingFactor = spinBox(frame, "doubleSpinBox_scalingFactor", 0.95, 1.05, 4, tr("Scaling factor"));
    doubleSpinBox_scalingFactor->setSingleStep(0.001);
    doubleSpinBox_scalingFactor->setValue(1);
    scaling->addWidget(doubleSpinBox_scalingFactor, 0, 1);
    right->addLayout(scaling);
    right->addWidget(horizontalLine(frame));

    QLabel *explanation = label(frame, "label_12",
                                tr("<span style=\"font-size:8pt\">The transformation values rotate, shift, scale the "
                                   "room coordinate system relative to the original one</span>"));
    explanation->setWordWrap(true);
    right->addWidget(explanation);
    right->addWidget(horizontalLine(frame));
    right->addWidget(label(frame, "label_6", tr("Adjust based on reference points")));
    w_bodyMatchingButton = button(frame, "w_bodyMatchingButton", tr("&Start"), tr("Open matching dialog"));
    right->addWidget(w_bodyMatchingButton);
    // The separator is kept in line_2 so connectViewControls can hide it along with the undo and
    // redo buttons.
    QFrame *undoLine = horizontalLine(frame);
    undoLine->setObjectName(QStringLiteral("line_2"));
    line_2 = undoLine;
    right->addWidget(undoLine);
    QHBoxLayout *undoRow = new QHBoxLayout;
    w_bodyUndoButton = button(frame, "w_bodyUndoButton", tr("Undo"));
    w_bodyRedoButton = button(frame, "w_bodyRedoButton", tr("Redo"));
    undoRow->addWidget(w_bodyUndoButton);
    undoRow->addWidget(w_bodyRedoButton);
    right->addLayout(undoRow);
    right->addWidget(horizontalLine(frame));

    right->addWidget(label(frame, "label", tr("View position"), tr("Change view position")));
    w_viewPositionXYZ = new xyzWidget(frame);
    w_viewPositionXYZ->setObjectName(QStringLiteral("w_viewPositionXYZ"));
    w_viewPositionXYZ->setWhatsThis(tr("Change view position"));
    right->addWidget(w_viewPositionXYZ);
    right->addWidget(label(frame, "label_2", tr("View orientation"), tr("Change view orientation")));
    w_viewOrientationXYZ = new xyzWidget(frame);
    w_viewOrientationXYZ->setObjectName(QStringLiteral("w_viewOrientationXYZ"));
    w_viewOrientationXYZ->setWhatsThis(tr("Change view orientation"));
    right->addWidget(w_viewOrientationXYZ);
    QHBoxLayout *checks = new QHBoxLayout;
    w_showXYGridCheckBox = new QCheckBox(tr("show XY"), frame);
    w_showXYGridCheckBox->setObjectName(QStringLiteral("w_showXYGridCheckBox"));
    w_showYZGridCheckBox = new QCheckBox(tr("show YZ"), frame);
    w_showYZGridCheckBox->setObjectName(QStringLiteral("w_showYZGridCheckBox"));
    w_showXZGridCheckBox = new QCheckBox(tr("show XZ"), frame);
    w_showXZGridCheckBox->setObjectName(QStringLiteral("w_showXZGridCheckBox"));
    w_longAxesCheckBox = new QCheckBox(tr("long axes"), frame);
    w_longAxesCheckBox->setObjectName(QStringLiteral("w_longAxesCheckBox"));
    for (QCheckBox *c : {w_showXYGridCheckBox, w_showYZGridCheckBox, w_showXZGridCheckBox, w_longAxesCheckBox})
        checks->addWidget(c);
    right->addLayout(checks);
    QHBoxLayout *viewButtons = new QHBoxLayout;
    w_adjustViewButton = button(frame, "w_adjustViewButton", tr("Adjust view"), tr("Adjust 3D view"));
    w_resetViewButton = button(frame, "w_resetViewButton", tr("Reset view"), tr("Reset 3D view"));
    viewButtons->addWidget(w_adjustViewButton);
    viewButtons->addWidget(w_resetViewButton);
    viewButtons->addWidget(button(frame, "pushButton_helpView", tr("&Help"), tr("Show help dialog")));
    right->addLayout(viewButtons);
    right->addStretch();

    QHBoxLayout *layout = new QHBoxLayout(this);
    layout->addWidget(stackedWidget, 1);
    layout->addWidget(frame);
}

// The canvas becomes page 0 of the stack and is shown at once.
void CooTrans::createCanvas()
{
    canvas = new AbcGLCanvas(this, 0);
    canvas->setObjectName(QStringLiteral("roomView"));
    stackedWidget->insertWidget(0, canvas);
    stackedWidget->setCurrentIndex(0);
    w_viewPositionXYZ->setXRange(-999.99, 999.99);
    w_viewPositionXYZ->setYRange(-999.99, 999.99);
    w_viewPositionXYZ->setZRange(-999.99, 999.99);
    // Orientation wraps at 0..360, so stepping past 360 comes round to 0 instead of stopping.
    w_viewOrientationXYZ->setXRange(0, 360);
    w_viewOrientationXYZ->setYRange(0, 360);
    w_viewOrientationXYZ->setZRange(0, 360);
    w_viewOrientationXYZ->setXWrapping(true);
    w_viewOrientationXYZ->setYWrapping(true);
    w_viewOrientationXYZ->setZWrapping(true);
    // x labels are red, y green and z blue, for both the offset and the angle rows.
    setTextColour(label_posX, QColor(200, 0, 0));
    setTextColour(label_rx, QColor(200, 0, 0));
    setTextColour(label_posY, QColor(0, 200, 0));
    setTextColour(label_ry, QColor(0, 200, 0));
    setTextColour(label_posZ, QColor(0, 0, 200));
    setTextColour(label_rz, QColor(0, 0, 200));
}

// Editing either view widget drives the canvas live, and the canvas's own requests adjust the
// widgets back. When an edit finishes, storeViewRequest fires; the canvas saves its current view
// and both widgets are reset.
void CooTrans::connectViewControls()
{
    connect(w_viewOrientationXYZ, &xyzWidget::valueChanged, canvas, &AbcGLCanvas::rotateView);
    connect(canvas, &AbcGLCanvas::rotateViewRequest, w_viewOrientationXYZ, &xyzWidget::adjustValues);
    connect(w_viewOrientationXYZ, &xyzWidget::xyzEditingBegin, canvas, &AbcGLCanvas::rotateViewBegin);
    connect(w_viewOrientationXYZ, &xyzWidget::xyzEditingFinished, canvas, &AbcGLCanvas::rotateViewEnd);
    connect(w_viewOrientationXYZ, &xyzWidget::xyzEditingFinished, canvas, &AbcGLCanvas::storeViewRequest);
    connect(w_viewPositionXYZ, &xyzWidget::valueChanged, canvas, &AbcGLCanvas::translateView);
    connect(canvas, &AbcGLCanvas::translateViewRequest, w_viewPositionXYZ, &xyzWidget::adjustValues);
    connect(w_viewPositionXYZ, &xyzWidget::xyzEditingFinished, canvas, &AbcGLCanvas::storeViewRequest);
    connect(canvas, &AbcGLCanvas::storeViewRequest, canvas, &AbcGLCanvas::saveCurrentView);
    connect(canvas, &AbcGLCanvas::storeViewRequest, w_viewOrientationXYZ, &xyzWidget::reset);
    connect(canvas, &AbcGLCanvas::storeViewRequest, w_viewPositionXYZ, &xyzWidget::reset);
    // Grid and axis visibility are switched from the canvas's context menu instead of these boxes.
    for (QCheckBox *c : {w_showXYGridCheckBox, w_showYZGridCheckBox, w_showXZGridCheckBox, w_longAxesCheckBox})
        c->hide();
    connect(w_adjustViewButton, &QPushButton::clicked, this, &CooTrans::adjustView);
    connect(w_resetViewButton, &QPushButton::clicked, this, &CooTrans::resetView);
    // Undo and redo stay wired to the canvas and follow its canUndo/canRedo, even though the
    // buttons are hidden just below.
    connect(canvas, &AbcGLCanvas::canUndo, w_bodyUndoButton, &QWidget::setEnabled);
    connect(canvas, &AbcGLCanvas::canRedo, w_bodyRedoButton, &QWidget::setEnabled);
    line_2->hide();
    w_bodyUndoButton->hide();
    w_bodyRedoButton->hide();
    connect(w_bodyUndoButton, &QPushButton::clicked, canvas, &AbcGLCanvas::undo);
    connect(w_bodyRedoButton, &QPushButton::clicked, canvas, &AbcGLCanvas::redo);
    // A matching result reaches the room and the record only through applyTrafo.
    connect(matching, &AbcMatchingDialog::applyTrafoRequest, this, &CooTrans::applyTrafo);
}

// The menu is parented to the canvas and is deleted with it. Each action is checkable, and its
// toggle slot flips a member flag rather than reading the action's state, so flags and check marks
// agree only because both start equal. All flags start false except XY, which is checked and shown
// from the start.
void CooTrans::buildContextMenu()
{
    QMenu *menu = new QMenu(canvas);
    const auto add = [menu](const QString &text, void (CooTrans::*slot)(), CooTrans *self) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        connect(action, &QAction::triggered, self, slot);
        return action;
    };
    add(tr("Long axes"), &CooTrans::toggled_long_axes, this);
    menu->addSeparator();
    QAction *xy = add(tr("Show XY plane"), &CooTrans::toggled_show_XY, this);
    add(tr("Show YZ plane"), &CooTrans::toggled_show_YZ, this);
    add(tr("Show XZ plane"), &CooTrans::toggled_show_XZ, this);
    canvas->setContextMenu(menu);
    longAxesShown = xyShown = yzShown = xzShown = false;
    xy->setChecked(true);
    xyShown = true;
    canvas->showXYGrid(true);
}

// Takes the current value of all seven boxes; this is what base compares against and what
// fieldsToRecord converts.
FineFields CooTrans::fields() const
{
    FineFields f;
    f.x = doubleSpinBox_x->value();
    f.y = doubleSpinBox_y->value();
    f.z = doubleSpinBox_z->value();
    f.rx = doubleSpinBox_rx->value();
    f.ry = doubleSpinBox_ry->value();
    f.rz = doubleSpinBox_rz->value();
    f.scaling = doubleSpinBox_scalingFactor->value();
    return f;
}

// record is the dialog's current transformation, so the dialog's Apply sees the boxes' values
// after this call.
void CooTrans::commitToRecord()
{
    fieldsToRecord(fields(), *record);
}

// Scaling is not part of the comparison; only offset and angle edits since the last load or write
// count.
bool CooTrans::isUnchanged() const
{
    return !base.offsetOrAnglesEdited(fields());
}

RoomWrites CooTrans::pendingWrites() const
{
    // base decides from the shown fields which parameters differ from what the controller last
    // replied or acknowledged.
    return base.writes(fields());
}

void CooTrans::takeWritten(const RoomWrites &writes)
{
    // Passes on the acknowledged writes and the values they came from, so those fields count as
    // unchanged from now on.
    base.written(writes, fields());
}

// setValue clamps to each box's range, and with reacting true every value that changes also moves
// the room. Callers therefore set reacting false around this call.
void CooTrans::showRecord()
{
    const FineFields f = recordToFields(*record);
    doubleSpinBox_x->setValue(f.x);
    doubleSpinBox_y->setValue(f.y);
    doubleSpinBox_z->setValue(f.z);
    doubleSpinBox_rx->setValue(f.rx);
    doubleSpinBox_ry->setValue(f.ry);
    doubleSpinBox_rz->setValue(f.rz);
    doubleSpinBox_scalingFactor->setValue(f.scaling);
}

// After this, box minus base is zero on every axis, so the next edit moves the room only by the
// amount edited.
void CooTrans::setBasesFromBoxes()
{
    translationBases[0] = doubleSpinBox_x->value();
    translationBases[1] = doubleSpinBox_y->value();
    translationBases[2] = doubleSpinBox_z->value();
    angleBases[0] = doubleSpinBox_rx->value();
    angleBases[1] = doubleSpinBox_ry->value();
    angleBases[2] = doubleSpinBox_rz->value();
}

// Drops every movement made on the canvas since the last load. The boxes are left as they are.
void CooTrans::reloadView()
{
    canvas->resetRoom();
    canvas->loadRoom(*record);
    adjustView();
    resetView();
}

// The room is reloaded from the record first. The boxes are then filled with reacting off, so the
// room is not moved twice, and the bases are set from the boxes. If the controller's extra scaling
// can be read, it replaces the record's scaling in the box; a failed read or no io keeps the
// record's value. base is then loaded with the replies and the fields as finally shown.
void CooTrans::loadFromRecord(const RoomReplies &replies)
{
    if (canvas->isRoomLoaded())
        canvas->resetRoom();
    canvas->loadRoom(*record);
    adjustView();
    resetView();
    reacting = false;
    doubleSpinBox_scalingFactor->setRange(0.1, 2.0); // so that showRecord does not clip the scaling
    showRecord();
    reacting = true;
    setBasesFromBoxes();
    w_bodyMatchingButton->setEnabled(true);
    w_bodyMatchingButton->setWhatsThis(tr("Open matching dialog"));
    doubleSpinBox_scalingFactor->setRange(0.1, 2.0);
    double scaling = 1;
    if (io && io->getDouble(&scaling, "tracking extra_scaling") == 0)
        doubleSpinBox_scalingFactor->setValue(scaling);
    updateScalingRange();
    base.load(replies, fields());
}

// The wide 0.1..2.0 range is used when scalingNeedsWideRange says so for the current value.
// Otherwise the box is limited to 0.95..1.05 and the title shows the 5% bound.
void CooTrans::updateScalingRange()
{
    if (scalingNeedsWideRange(doubleSpinBox_scalingFactor->value())) {
        label_scaling_2->setText(tr("Scaling"));
        doubleSpinBox_scalingFactor->setRange(0.1, 2.0);
    } else {
        label_scaling_2->setText(tr("Scaling (+/- 5%)"));
        doubleSpinBox_scalingFactor->setRange(0.95, 1.05);
    }
}

void CooTrans::clearAngleBases()
{
    angleBases[0] = angleBases[1] = angleBases[2] = 0;
}

void CooTrans::clearTranslationBases()
{
    translationBases[0] = translationBases[1] = translationBases[2] = 0;
}

// The vector and angle resets each move the room back by their bases and enable Apply. Scaling
// goes through its own slot.
void CooTrans::resetAll()
{
    on_btn_resetVector_clicked();
    on_btn_resetAngles_clicked();
    doubleSpinBox_scalingFactor->setValue(1);
}

// The dialog calls this from its data receiver only while this tab is current. The matching
// dialog's return value is passed straight back.
int CooTrans::forwardData(const char *lineKind, const char *line)
{
    return matching->receiveData(lineKind, line);
}

// With reacting true, each setValue runs the angle slot, so the room is rotated after each box by
// the deltas of all three boxes at that moment.
void CooTrans::setAngles(double rx, double ry, double rz)
{
    doubleSpinBox_rx->setValue(rx);
    doubleSpinBox_ry->setValue(ry);
    doubleSpinBox_rz->setValue(rz);
}

void CooTrans::getAngles(double *rx, double *ry, double *rz) const
{
    *rx = doubleSpinBox_rx->value();
    *ry = doubleSpinBox_ry->value();
    *rz = doubleSpinBox_rz->value();
}

// Each argument is the box value minus its base: with base rx 10 and box rx 25, rotateRoom gets 15
// on x. The other axes get 0 when their boxes still equal their bases.
void CooTrans::rotateRoomByDeltas()
{
    canvas->rotateRoom(doubleSpinBox_rx->value() - angleBases[0], doubleSpinBox_ry->value() - angleBases[1],
                       doubleSpinBox_rz->value() - angleBases[2]);
}

void CooTrans::translateRoomByDeltas()
{
    canvas->translateRoom(doubleSpinBox_x->value() - translationBases[0],
                          doubleSpinBox_y->value() - translationBases[1],
                          doubleSpinBox_z->value() - translationBases[2]);
}

// The shared handler for all three angle boxes; rx and ry forward here. Any single change
// recomputes all three deltas. With reacting false, changes are ignored entirely, so neither the
// room moves nor Apply is enabled.
void CooTrans::on_doubleSpinBox_rz_valueChanged(double)
{
    if (!reacting)
        return;
    rotateRoomByDeltas();
    emit do_btn_apply_enable(true);
}

void CooTrans::on_doubleSpinBox_ry_valueChanged(double value)
{
    on_doubleSpinBox_rz_valueChanged(value);
}

void CooTrans::on_doubleSpinBox_rx_valueChanged(double value)
{
    on_doubleSpinBox_rz_valueChanged(value);
}

// The shared handler for the three offset boxes, working like the angle handler but with
// translateRoomByDeltas.
void CooTrans::on_doubleSpinBox_z_valueChanged(double)
{
    if (!reacting)
        return;
    translateRoomByDeltas();
    emit do_btn_apply_enable(true);
}

void CooTrans::on_doubleSpinBox_y_valueChanged(double value)
{
    on_doubleSpinBox_z_valueChanged(value);
}

void CooTrans::on_doubleSpinBox_x_valueChanged(double value)
{
    on_doubleSpinBox_z_valueChanged(value);
}

// Scaling does not move the room on the canvas; a change only enables Apply.
void CooTrans::on_doubleSpinBox_scalingFactor_valueChanged(double)
{
    if (reacting)
        emit do_btn_apply_enable(true);
}

// Goes through the scaling slot, so Apply is enabled only if the value really changes.
void CooTrans::on_btn_resetScaling_clicked()
{
    doubleSpinBox_scalingFactor->setValue(1);
}

// reacting is off while zeroing, so the room turns once with all three boxes at 0 rather than in
// three partial steps. With bases (10, 0, 0), this gives rotateRoom(-10, 0, 0).
void CooTrans::on_btn_resetAngles_clicked()
{
    reacting = false;
    doubleSpinBox_rx->setValue(0);
    doubleSpinBox_ry->setValue(0);
    doubleSpinBox_rz->setValue(0);
    reacting = true;
    rotateRoomByDeltas();
    emit do_btn_apply_enable(true);
}

// Same pattern as the angle reset: a single translation by minus the bases once all three boxes
// are 0.
void CooTrans::on_btn_resetVector_clicked()
{
    reacting = false;
    doubleSpinBox_x->setValue(0);
    doubleSpinBox_y->setValue(0);
    doubleSpinBox_z->setValue(0);
    reacting = true;
    translateRoomByDeltas();
    emit do_btn_apply_enable(true);
}

void CooTrans::on_pushButton_helpView_clicked()
{
    // Runs modally and is destroyed on return.
    HelpDialog help(this, tr("Help"));
    help.exec();
}

// The canvas's best z sets the step size: a z of 600 gives a step of 2. That step is used for the
// view position and offset boxes and for the room scale, and the view is placed at (0, 0, -600).
void CooTrans::adjustView()
{
    const double z = canvas->getBestZValue();
    const double step = z / 300;
    w_viewPositionXYZ->setSingleStep(step);
    for (QDoubleSpinBox *box : {doubleSpinBox_x, doubleSpinBox_y, doubleSpinBox_z})
        box->setSingleStep(step);
    canvas->setRoomScale(step);
    canvas->setViewPosition(bsVector(0, 0, -z));
}

// When roomScale() returns the step set by adjustView, -300 times it equals the -z used there. The
// view moves back to that distance with no rotation.
void CooTrans::resetView()
{
    canvas->setViewOrientation(bsMatrix::identity());
    canvas->setViewPosition(bsVector(0, 0, -300 * canvas->roomScale()));
}

void CooTrans::onEnableButtonApply()
{
    emit do_btn_apply_enable(true);
}

// Rebuilds the room from a default-constructed transformation and applies the matching result m to
// it. m is rotated in, and its fourth column is used as the translation. The canvas then writes
// its resulting room transformation into the record. The boxes are not touched here; the matching
// button's handler shows the record once the dialog returns.
void CooTrans::applyTrafo(const bsMatrix &m)
{
    canvas->resetRoom();
    canvas->loadRoom(RoomTransformation());
    adjustView();
    resetView();
    canvas->rotateRoom(m);
    const bsVector t = m.column(3);
    canvas->translateRoom(t.x, t.y, t.z);
    canvas->saveCurrentRoom();
    canvas->getRoomTrafo(*record, true);
    emit do_btn_apply_enable(true);
}

// Flips the flag and passes it on; the flag, not the action's check mark, is the value the canvas
// gets.
void CooTrans::toggled_long_axes()
{
    longAxesShown = !longAxesShown;
    canvas->showLongAxes(longAxesShown);
}

void CooTrans::toggled_show_XY()
{
    xyShown = !xyShown;
    canvas->showXYGrid(xyShown);
}

void CooTrans::toggled_show_YZ()
{
    yzShown = !yzShown;
    canvas->showYZGrid(yzShown);
}

void CooTrans::toggled_show_XZ()
{
    xzShown = !xzShown;
    canvas->showXZGrid(xzShown);
}

// Returns true only when a non-identity extra transform was read and the default values were
// written in its place; a protocol below 0.16 or a missing io gives false. savedTransform is reset
// first, so a failed read leaves nothing from an earlier call. Tracking is stopped around the
// three writes and started again afterwards. A failed write is reported but does not stop the
// others.
bool CooTrans::suspendExtraTransform()
{
    savedTransform = RoomTransformation();
    if (!dialog->protocolAtLeast(0, 16) || !io)
        return false;
    RoomTransformation read;
    if (io->getDoubles(read.translation, 3, "tracking extra_translation") != 0) {
        dialog->message("Error: Unable to get info extra translation");
        return false;
    }
    if (io->getDoubles(read.rotation, 9, "tracking extra_rotation") != 0) {
        dialog->message("Error: Unable to get info extra rotation");
        return false;
    }
    if (io->getDouble(&read.scaling, "tracking extra_scaling") != 0) {
        dialog->message("Error: Unable to get info extra scaling");
        return false;
    }
    savedTransform = read;
    // Value by value: a translation (100, -100, 0) sums to 0 and is no identity.
    if (isIdentityTransform(savedTransform))
        return false;
    dialog->stopMeasurement();
    if (io->setParameter("tracking extra_rotation 1.00000000 0.00000000 0.00000000 0.00000000 1.00000000 0.00000000 "
                         "0.00000000 0.00000000 1.00000000")
        != 0)
        dialog->message("Error: Unable to set extra rotation default");
    if (io->setParameter("tracking extra_translation 0.000 0.000 0.000") != 0)
        dialog->message("Error: Unable to set extra translation default");
    if (io->setParameter("tracking extra_scaling 1.00000") != 0)
        dialog->message("Error: Unable to set extra scaling default");
    dialog->startMeasurement();
    return true;
}

// Does nothing if the saved transform is the identity or the conditions of suspendExtraTransform
// do not hold. Each parameter text goes through "%s", so it is sent as given and not read as a
// format.
void CooTrans::restoreExtraTransform()
{
    if (isIdentityTransform(savedTransform) || !dialog->protocolAtLeast(0, 16) || !io)
        return;
    dialog->stopMeasurement();
    if (io->setParameter("%s", rotationParameter(savedTransform.rotation).constData()) != 0)
        dialog->message("Error: Unable to set extra rotation");
    if (io->setParameter("%s", translationParameter(savedTransform.translation).constData()) != 0)
        dialog->message("Error: Unable to set extra translation");
    if (io->setParameter("%s", scalingParameter(savedTransform.scaling).constData()) != 0)
        dialog->message("Error: Unable to set extra scaling");
    dialog->startMeasurement();
}

// With unsaved offset or angle edits, answering Yes leaves things as they are so the operator can
// Apply first. No drops the room's movements, and the boxes are overwritten by showRecord
// afterwards. The bases are cleared before matching and set from the boxes again once the record
// is shown. Only after that is the extra transform put back.
void CooTrans::on_w_bodyMatchingButton_clicked()
{
    if (!isUnchanged()) {
        if (QMessageBox::warning(this, tr("Room Adjustment"),
                                 tr("You have unsaved data. Save changes?\n\n(If yes press 'Apply' and re-open "
                                    "matching)"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            return;
        reloadView();
    }
    suspendExtraTransform();
    clearAngleBases();
    clearTranslationBases();
    matching->update_and_exec();
    reacting = false;
    showRecord();
    reacting = true;
    setBasesFromBoxes();
    restoreExtraTransform();
}

#include "moc_cootrans.cpp"
