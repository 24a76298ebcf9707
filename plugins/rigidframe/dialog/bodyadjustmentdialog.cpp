/*
 * Builds the body adjustment dialog around two views in a stacked widget: the GLCanvas 3D view at
 * index 0 and the BodyTable data view at index 1, each with its own context menu. The xyz spin
 * widgets drive the canvas's view and body slots; a finished edit goes through the canvas signals
 * storeViewRequest or storeBodyRequest, which save the state and zero the widgets. A message
 * receiver is registered with the IOManager in the constructor and unregistered by stopForShutdown
 * or the destructor. A 30 ms timer, when running, redraws the canvas and calls update_track.
 * viewFlags mirrors the checkable menu actions, and live body records are copied out under
 * dataMutex.
 */
#include "bodyadjustmentdialog.h"

#include "backendversions.h"
#include "bodyadjustmentmessagereceiver.h"
#include "bodytable.h"
#include "busnames.h"
#include "glcanvas.h"
#include "helpdialog.h"
#include "iomanager.h"
#include "setaxisdialog.h"
#include "xyzwidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <cstring>

// Q_INIT_RESOURCE has to be used outside any namespace, so it sits in this file-scope function
// rather than in the anonymous namespace below.
static void initPictures()
{
    Q_INIT_RESOURCE(bodyadjustpictures);
}

namespace {

// Loads a state icon and forces it to 18 x 18 pixels with smooth filtering, whatever the source
// aspect ratio.
QPixmap statePixmap(const QString &resource)
{
    return QPixmap(resource).scaled(18, 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}


}

BodyAdjustmentDialog::BodyAdjustmentDialog(IOManager *ioManager, QWidget *parent, const BackendVersions *backendVersions)
    : QDialog(parent), io(ioManager), versions(backendVersions), parentWidget_(parent)
{
    initPictures();
    form.setupUi(this);
    deletedMarker = -1;
    markerDeleted = false;

    receiver = new BodyAdjustmentMessageReceiver(this);
    // registerReceiver reports success by returning 0; only then is m_receiverRegistered set, and
    // only then do the destructor and stopForShutdown unregister. Without an io no registration
    // happens.
    if (io)
        m_receiverRegistered = io->registerReceiver(BusTarget::BodyAdjustmentModule, receiver) == 0;
    // Queued, so the open request is handled later from the dialog's event loop, not inside the
    // receiver's emitting call.
    connect(receiver, &BodyAdjustmentMessageReceiver::OpenBodyAdjustmentDialog, this,
            &BodyAdjustmentDialog::onReceiveOpenBodyAdjustmentDialog, Qt::QueuedConnection);

    red = statePixmap(QStringLiteral(":/red.png"));
    green = statePixmap(QStringLiteral(":/green.png"));
    grey = statePixmap(QStringLiteral(":/grey.png"));
    m_setAxisDialog = new SetAxisDialog(this);

    m_canvas = new GLCanvas(this);
    m_canvas->setObjectName(QStringLiteral("graphicView"));
    m_canvas->initView();
    m_graphicMenu = new QMenu(m_canvas);
    // Makes a checkable action owned by the dialog with the given initial state, connects it to
    // the toggle slot and adds it to the graphic menu. The action is returned so callers can wire
    // more to it.
    auto check = [this](const char *text, bool on, void (BodyAdjustmentDialog::*slot)()) {
        QAction *a = new QAction(QString::fromLatin1(text), this);
        a->setCheckable(true);
        a->setChecked(on);
        connect(a, &QAction::triggered, this, slot);
        m_graphicMenu->addAction(a);
        return a;
    };
    // These checked states must agree with the initial viewFlags further down, because toggleFlag
    // flips the stored flag instead of reading the action's check state.
    check("Small markers", false, &BodyAdjustmentDialog::toggled_small_markers);
    check("Colored markers", true, &BodyAdjustmentDialog::toggled_colored_markers);
    check("Emissions", true, &BodyAdjustmentDialog::toggled_marker_emissions);
    check("Long axes", false, &BodyAdjustmentDialog::toggled_long_axes);
    check("Show COG", false, &BodyAdjustmentDialog::toggled_show_COG);
    m_graphicMenu->addSeparator();
    check("Show XY plane", true, &BodyAdjustmentDialog::toggled_show_XY);
    check("Show YZ plane", false, &BodyAdjustmentDialog::toggled_show_YZ);
    check("Show XZ plane", false, &BodyAdjustmentDialog::toggled_show_XZ);
    m_graphicMenu->addSeparator();
    QAction *roomOri = check("Show room orientation", false, &BodyAdjustmentDialog::toggled_show_room_ori);
    // The room orientation entry follows the canvas's online state and is only usable while
    // is_online reports true.
    connect(m_canvas, &GLCanvas::is_online, roomOri, &QAction::setEnabled);
    m_graphicMenu->addSeparator();
    QAction *addLine = new QAction(QStringLiteral("Add line between markers"), this);
    // Both line actions start disabled and follow the canvas's canIntroduceLine and canDeleteLine
    // signals.
    addLine->setEnabled(false);
    connect(m_canvas, &GLCanvas::canIntroduceLine, addLine, &QAction::setEnabled);
    connect(addLine, &QAction::triggered, m_canvas, &GLCanvas::introduceLine);
    m_graphicMenu->addAction(addLine);
    QAction *deleteLine = new QAction(QStringLiteral("Delete line between markers"), this);
    deleteLine->setEnabled(false);
    connect(m_canvas, &GLCanvas::canDeleteLine, deleteLine, &QAction::setEnabled);
    connect(deleteLine, &QAction::triggered, m_canvas, &GLCanvas::deleteLine);
    m_graphicMenu->addAction(deleteLine);
    m_graphicMenu->addSeparator();
    QAction *dataView = new QAction(QStringLiteral("Data view"), this);
    connect(dataView, &QAction::triggered, this, &BodyAdjustmentDialog::toggled_switch_view);
    m_graphicMenu->addAction(dataView);
    m_canvas->setContextMenu(m_graphicMenu);

    m_table = new BodyTable(this);
    m_dataMenu = new QMenu(m_table);
    QAction *graphicView = new QAction(QStringLiteral("Graphic view"), this);
    connect(graphicView, &QAction::triggered, this, &BodyAdjustmentDialog::toggled_switch_view);
    m_dataMenu->addAction(graphicView);
    m_table->setContextMenu(m_dataMenu);
    // The canvas must sit at index 0 so the dialog opens on the graphic view; toggled_switch_view
    // tells the views apart by comparing currentWidget.
    form.stackedWidget->insertWidget(0, m_canvas);
    form.stackedWidget->insertWidget(1, m_table);
    form.stackedWidget->setCurrentIndex(0);
    form.set_origin_button->setEnabled(false);
    form.set_axis_button->setEnabled(false);
    form.adjust_axes_to_room_button->setEnabled(false);
    form.pushButton_deleteMarker->setEnabled(false);

    form.pos_xyzWidget->setXRange(-999.99, 999.99);
    form.pos_xyzWidget->setYRange(-999.99, 999.99);
    form.pos_xyzWidget->setZRange(-999.99, 999.99);
    // Both orientation widgets take angles from 0 to 360 with wrapping, so stepping past 360
    // continues from 0; only the body orientation widget is put in SpinOnly mode.
    for (xyzWidget *w : {form.ori_xyzWidget, form.body_ori_xyzWidget}) {
        if (w == form.body_ori_xyzWidget)
            w->setMode(SpinOnly);
        w->setXRange(0, 360);
        w->setYRange(0, 360);
        w->setZRange(0, 360);
        w->setXWrapping(true);
        w->setYWrapping(true);
        w->setZWrapping(true);
    }
    form.body_pos_xyzWidget->setMode(SpinOnly);
    form.body_pos_xyzWidget->setXRange(-999.99, 999.99);
    form.body_pos_xyzWidget->setYRange(-999.99, 999.99);
    form.body_pos_xyzWidget->setZRange(-999.99, 999.99);

    GLCanvas *canvas = m_canvas;
    // The view widgets send offsets relative to the canvas's saved view. When editing finishes,
    // the canvas's storeViewRequest is emitted, which saves the current view and resets both
    // widgets. The next edit therefore starts from zero against the new saved view, and successive
    // edits add up.
    connect(form.pos_xyzWidget, &xyzWidget::valueChanged, canvas, &GLCanvas::translateView);
    connect(canvas, &GLCanvas::translateViewRequest, form.pos_xyzWidget, &xyzWidget::adjustValues);
    connect(form.pos_xyzWidget, &xyzWidget::xyzEditingFinished, canvas, &GLCanvas::storeViewRequest);
    connect(form.ori_xyzWidget, &xyzWidget::valueChanged, canvas, &GLCanvas::rotateView);
    connect(canvas, &GLCanvas::rotateViewRequest, form.ori_xyzWidget, &xyzWidget::adjustValues);
    // The orientation widget brackets its edits with rotateViewBegin and rotateViewEnd before the
    // store request.
    connect(form.ori_xyzWidget, &xyzWidget::xyzEditingBegin, canvas, &GLCanvas::rotateViewBegin);
    connect(form.ori_xyzWidget, &xyzWidget::xyzEditingFinished, canvas, &GLCanvas::rotateViewEnd);
    connect(form.ori_xyzWidget, &xyzWidget::xyzEditingFinished, canvas, &GLCanvas::storeViewRequest);
    connect(canvas, &GLCanvas::storeViewRequest, canvas, &GLCanvas::saveCurrentView);
    connect(canvas, &GLCanvas::storeViewRequest, form.ori_xyzWidget, &xyzWidget::reset);
    connect(canvas, &GLCanvas::storeViewRequest, form.pos_xyzWidget, &xyzWidget::reset);
    // Any change to the body pose widgets makes undo possible and redo impossible, before the
    // canvas has committed anything.
    connect(form.body_pos_xyzWidget, &xyzWidget::valueChanged, this, &BodyAdjustmentDialog::enable_undo_disable_redo);
    connect(form.body_ori_xyzWidget, &xyzWidget::valueChanged, this, &BodyAdjustmentDialog::enable_undo_disable_redo);
    // QOverload picks the three-double overload; rotateBody also has a matrix overload, so the
    // plain member pointer would be ambiguous there.
    connect(form.body_pos_xyzWidget, &xyzWidget::valueChanged, canvas,
            QOverload<double, double, double>::of(&GLCanvas::translateBody));
    // Finishing a body edit emits storeBodyRequest, which is the commit for the pending pose set
    // by translateBody or rotateBody, and also resets the widget to zero.
    connect(form.body_pos_xyzWidget, &xyzWidget::xyzEditingFinished, canvas, &GLCanvas::storeBodyRequest);
    connect(canvas, &GLCanvas::storeBodyRequest, form.body_pos_xyzWidget, &xyzWidget::reset);
    connect(form.body_ori_xyzWidget, &xyzWidget::valueChanged, canvas,
            QOverload<double, double, double>::of(&GLCanvas::rotateBody));
    connect(form.body_ori_xyzWidget, &xyzWidget::xyzEditingFinished, canvas, &GLCanvas::storeBodyRequest);
    connect(canvas, &GLCanvas::storeBodyRequest, form.body_ori_xyzWidget, &xyzWidget::reset);
    // Each body change refreshes the table from the canvas's marker infos and sets the apply
    // button to the reported state.
    connect(canvas, &GLCanvas::body_change, this, &BodyAdjustmentDialog::table_body_change);
    connect(canvas, &GLCanvas::body_change, this, QOverload<bool>::of(&BodyAdjustmentDialog::apply_button_enable));
    connect(form.set_origin_button, &QPushButton::clicked, this, &BodyAdjustmentDialog::set_origin_to_marker);
    connect(canvas, &GLCanvas::canSetOriginToMarker, this, &BodyAdjustmentDialog::can_set_origin_to_marker_slot);
    connect(form.set_axis_button, &QPushButton::clicked, this, &BodyAdjustmentDialog::set_axis);
    connect(m_setAxisDialog, &SetAxisDialog::setAxis, canvas, &GLCanvas::setAxisToMarkers);
    connect(canvas, &GLCanvas::canSetAxisToMarkers, this, &BodyAdjustmentDialog::can_set_axis_slot);
    connect(canvas, &GLCanvas::canUndo, form.undo_button, &QPushButton::setEnabled);
    connect(canvas, &GLCanvas::canRedo, form.redo_button, &QPushButton::setEnabled);
    // Created stopped; nothing in the constructor starts it.
    viewTimer = new QTimer(this);
    viewTimer->setInterval(30);
    connect(viewTimer, &QTimer::timeout, canvas, &GLCanvas::updateGL);
    connect(viewTimer, &QTimer::timeout, this, &BodyAdjustmentDialog::update_track);
    // Highlighting an entry in the combo popup re-emits currentIndexChanged with that index, so
    // update_current_body runs on hover, not only on selection.
    connect(form.body_name, QOverload<int>::of(&QComboBox::highlighted), form.body_name,
            QOverload<int>::of(&QComboBox::currentIndexChanged));
    connect(form.body_name, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            QOverload<int>::of(&BodyAdjustmentDialog::update_current_body));
    // UniqueConnection keeps this connection from being made twice.
    connect(this, &BodyAdjustmentDialog::set_chosen_body_tracked, this, &BodyAdjustmentDialog::update_room_buttons,
            Qt::UniqueConnection);
    connect(canvas, &GLCanvas::canDeleteMarker, this, &BodyAdjustmentDialog::onCanDeleteMarker);
    // Connects the slots named after a widget and its signal, such as on_reset_view_button_clicked
    // and on_help_button_clicked.
    QMetaObject::connectSlotsByName(this);

    // The flags are pushed into the canvas one by one, so its drawing options start in line with
    // the menu's check states.
    const bool initial[ViewFlagCount] = {false, true, false, false, true, false, false, false, true};
    std::copy(initial, initial + ViewFlagCount, viewFlags);
    canvas->showSmallMarkers(viewFlags[SmallMarkers]);
    canvas->showColoredMarkers(viewFlags[ColoredMarkers]);
    canvas->showLongAxes(viewFlags[LongAxes]);
    canvas->showCOG(viewFlags[Cog]);
    canvas->showXYGrid(viewFlags[XYGrid]);
    canvas->showYZGrid(viewFlags[YZGrid]);
    canvas->showXZGrid(viewFlags[XZGrid]);
    canvas->setShowRoomAxes(viewFlags[RoomAxes]);
    canvas->showMarkerEmissions(viewFlags[Emissions]);

    canvas->setOnline(false);
    // The stored view starts 300 units back along z, the same camera that the reset view button
    // restores.
    savedViewPose.position = bsVector(0, 0, -300);
    form.pushButton_due_to_room->setEnabled(false);
    form.pushButton_due_to_room_0->setEnabled(false);
    form.adjust_axes_to_room_button->setEnabled(false);
    form.pushButton_deleteMarker->setEnabled(false);
    // Run after the online state is set, so the checkbox starts from the current measuring and
    // body conditions.
    updateOnlineCheckbox();
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
}

BodyAdjustmentDialog::~BodyAdjustmentDialog()
{
    // The timer is stopped first so no redraw or track update fires while the dialog is being torn
    // down.
    viewTimer->stop();
    // Whatever way the dialog ends, the connection must not call it again.
    if (io) {
        // Unsubscribes from each of the three data kinds. The receiver is unregistered only if
        // registration succeeded and stopForShutdown has not already done it.
        for (const char *kind : {"6d", "6df", "6df2"})
            io->unsubscribeData(kind, this);
        if (m_receiverRegistered)
            io->unregisterReceiver(BusTarget::BodyAdjustmentModule, receiver);
    }
    // Deleting the canvas removes it from the dialog's children, so QDialog's own cleanup does not
    // delete it again.
    delete m_canvas;
}

// Clearing m_receiverRegistered keeps the destructor from unregistering the receiver a second
// time; data subscriptions are left to the destructor.
void BodyAdjustmentDialog::stopForShutdown()
{
    if (io && m_receiverRegistered)
        io->unregisterReceiver(BusTarget::BodyAdjustmentModule, receiver);
    m_receiverRegistered = false;
    viewTimer->stop();
}

void BodyAdjustmentDialog::report(const char *text)
{
    // Needs io to be set, since there is no null check here.
    io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text);
}

bool BodyAdjustmentDialog::atLeast(int major, int minor) const
{
    // Without backend versions every version check returns false.
    return versions && versions->protocolVersion >= VersionTriple(major, minor, -1);
}

BodyLiveRecord BodyAdjustmentDialog::liveBody()
{
    // The record is copied while dataMutex is held, so the caller gets a snapshot it can read
    // without the lock.
    QMutexLocker lock(&dataMutex);
    return m_liveBody;
}

BodyLiveRecord BodyAdjustmentDialog::liveHovrik()
{
    QMutexLocker lock(&dataMutex);
    return m_liveHovrik;
}

// ---- Enabling rules -------------------------------------------------------

void BodyAdjustmentDialog::setEditControls(bool disableAll, bool disableView)
{
    // disableView only ever switches reset view off here; turning it back on is up to
    // toggled_switch_view.
    if (disableView)
        form.reset_view_button->setEnabled(false);
    // disableAll turns off the body edits, apply, undo, redo and the centre of gravity button. The
    // view widgets are turned off as well only when disableView is also set.
    if (disableAll) {
        for (QWidget *w : {static_cast<QWidget *>(form.pushButton_due_to_body), static_cast<QWidget *>(form.apply_button),
                           static_cast<QWidget *>(form.body_pos_xyzWidget), static_cast<QWidget *>(form.body_ori_xyzWidget),
                           static_cast<QWidget *>(form.undo_button), static_cast<QWidget *>(form.redo_button),
                           static_cast<QWidget *>(form.set_origin_cog_button)})
            w->setEnabled(false);
        if (disableView) {
            form.pos_xyzWidget->setEnabled(false);
            form.ori_xyzWidget->setEnabled(false);
        }
    } else {
        // The due-to-body button needs an unlocked configuration and the target type "tt_std".
        if (!m_configLocked && targetType == QLatin1String("tt_std"))
            form.pushButton_due_to_body->setEnabled(true);
        form.pos_xyzWidget->setEnabled(!disableView);
        form.ori_xyzWidget->setEnabled(!disableView);
        if (!m_configLocked) {
            // A locked configuration leaves body position and orientation untouched. For "tt_5dof"
            // only the orientation is enabled.
            if (targetType != QLatin1String("tt_5dof"))
                form.body_pos_xyzWidget->setEnabled(true);
            form.body_ori_xyzWidget->setEnabled(true);
        }
        // Offline, the room buttons are forced off; online they keep whatever state they had,
        // since this method never enables them.
        if (!m_onlineMode) {
            form.pushButton_due_to_room->setEnabled(false);
            form.pushButton_due_to_room_0->setEnabled(false);
            form.adjust_axes_to_room_button->setEnabled(false);
        }
        if (!m_configLocked)
            form.set_origin_cog_button->setEnabled(true);
    }
    // Every call leaves delete marker disabled, whatever the arguments; it can only come back
    // later through onCanDeleteMarker.
    form.pushButton_deleteMarker->setEnabled(false);
}

void BodyAdjustmentDialog::setAllControls(bool disable, bool disableView)
{
    // Everything off is the per-body rule with every edit disabled.
    setEditControls(disable, disableView);
    // With disable set, every tab page is disabled as well, on top of the edit rules.
    for (int i = 0; i < form.tabWidget->count(); ++i)
        form.tabWidget->widget(i)->setEnabled(!disable);
}

void BodyAdjustmentDialog::updateOnlineCheckbox()
{
    const BodyEntryInfo info = bodyInfoOfItem(-1);
    // The online checkbox needs a running measurement, a body chosen in the combo, and that body's
    // info both ok and calibrated.
    form.online_checkbox->setEnabled(measuring && form.body_name->currentIndex() >= 0 && info.ok && info.calibrated);
}

void BodyAdjustmentDialog::can_set_origin_to_marker_slot(bool b)
{
    // While the configuration is locked, the canvas's requests are ignored and the button stays as
    // it is.
    if (!m_configLocked)
        form.set_origin_button->setEnabled(b);
}

void BodyAdjustmentDialog::can_set_axis_slot(bool b)
{
    if (!m_configLocked)
        form.set_axis_button->setEnabled(b);
}

void BodyAdjustmentDialog::apply_button_enable(bool b)
{
    form.apply_button->setEnabled(b);
}

void BodyAdjustmentDialog::apply_button_enable()
{
    apply_button_enable(true);
}

void BodyAdjustmentDialog::enable_undo_disable_redo()
{
    // Each state is touched only when it has to change.
    if (!form.undo_button->isEnabled())
        form.undo_button->setEnabled(true);
    if (form.redo_button->isEnabled())
        form.redo_button->setEnabled(false);
}

void BodyAdjustmentDialog::table_body_change()
{
    m_table->setData(m_canvas->markerInfos());
}

// ---- View ------------------------------------------------------------------

void BodyAdjustmentDialog::toggleFlag(ViewFlag flag)
{
    // Flips the stored flag and hands the new value to the canvas. For example, ColoredMarkers
    // starts true, so the first toggle calls showColoredMarkers(false).
    const bool on = viewFlags[flag] = !viewFlags[flag];
    switch (flag) {
    case SmallMarkers: m_canvas->showSmallMarkers(on); break;
    case ColoredMarkers: m_canvas->showColoredMarkers(on); break;
    case LongAxes: m_canvas->showLongAxes(on); break;
    case Cog: m_canvas->showCOG(on); break;
    case XYGrid: m_canvas->showXYGrid(on); break;
    case YZGrid: m_canvas->showYZGrid(on); break;
    case XZGrid: m_canvas->showXZGrid(on); break;
    case RoomAxes: m_canvas->setShowRoomAxes(on); break;
    case Emissions: m_canvas->showMarkerEmissions(on); break;
    // ViewFlagCount only sizes the flag array and has no display option.
    case ViewFlagCount: break;
    }
}

void BodyAdjustmentDialog::toggled_small_markers() { toggleFlag(SmallMarkers); }
void BodyAdjustmentDialog::toggled_colored_markers() { toggleFlag(ColoredMarkers); }
void BodyAdjustmentDialog::toggled_marker_emissions() { toggleFlag(Emissions); }
void BodyAdjustmentDialog::toggled_long_axes() { toggleFlag(LongAxes); }
void BodyAdjustmentDialog::toggled_show_COG() { toggleFlag(Cog); }
void BodyAdjustmentDialog::toggled_show_XY() { toggleFlag(XYGrid); }
void BodyAdjustmentDialog::toggled_show_YZ() { toggleFlag(YZGrid); }
void BodyAdjustmentDialog::toggled_show_XZ() { toggleFlag(XZGrid); }
void BodyAdjustmentDialog::toggled_show_room_ori() { toggleFlag(RoomAxes); }

void BodyAdjustmentDialog::toggled_switch_view()
{
    // The table has no camera, so reset view is disabled while it is shown. Going back to the
    // canvas re-enables the button and gives the canvas keyboard focus.
    if (form.stackedWidget->currentWidget() == m_canvas) {
        form.stackedWidget->setCurrentWidget(m_table);
        form.reset_view_button->setEnabled(false);
    } else {
        form.stackedWidget->setCurrentWidget(m_canvas);
        form.reset_view_button->setEnabled(true);
        m_canvas->setFocus();
    }
}

void BodyAdjustmentDialog::on_reset_view_button_clicked()
{
    // Resets the camera to no rotation, 300 units back along z.
    m_canvas->setViewOrientation(bsMatrix::identity());
    m_canvas->setViewPosition(bsVector(0, 0, -300));
}

void BodyAdjustmentDialog::on_help_button_clicked()
{
    HelpDialog help(this);
    help.exec();
}

void BodyAdjustmentDialog::resizeEvent(QResizeEvent *event)
{
    // Table column widths are recomputed on every resize of the dialog, before the base class
    // handles the event.
    m_table->setColumnWidths();
    QDialog::resizeEvent(event);
}

void BodyAdjustmentDialog::keyPressEvent(QKeyEvent *event)
{
    // Delete removes the selected marker, and Alt+Y moves focus to the body combo; any other key
    // goes to QDialog, which keeps its default handling such as Escape.
    if (event->key() == Qt::Key_Delete) {
        deleteSelectedMarker();
    } else if (event->key() == Qt::Key_Y && event->modifiers() == Qt::AltModifier) {
        form.body_name->setFocus(Qt::ShortcutFocusReason);
    } else {
        QDialog::keyPressEvent(event);
    }
}

#include "moc_bodyadjustmentdialog.cpp"
