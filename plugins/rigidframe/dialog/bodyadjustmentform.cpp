/*
 * Builds every control of the body adjustment dialog in code and lays them out top to bottom: the
 * body chooser row, an error line, a stacked area beside a two-tab editor (General and Special),
 * the view pose row and the button row. Each widget gets an object name that matches the dialog's
 * on_<name>_clicked slots, so renaming one silently stops its slot from firing. Three small
 * helpers give buttons, coordinate triples and image labels the same setup. setupUi must run
 * before the dialog touches any pointer in the struct, because until then they are all unset.
 */
#include "bodyadjustmentdialog.h"

#include "xyzwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Makes a named push button with What's This help. Auto-default is switched off so that focusing
// the button never makes it the dialog's default, and Enter does not click whichever button last
// had focus.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &whatsThis)
{
    auto b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setWhatsThis(whatsThis);
    b->setAutoDefault(false);
    return b;
}

// Makes a named three-field coordinate widget. labels must hold at least three entries, because
// at(0) to at(2) are read without a check. The vertical flag is passed inverted, since the widget
// only takes a horizontal switch.
xyzWidget *triple(QWidget *parent, const char *name, const QStringList &labels, const QString &whatsThis,
                  bool vertical)
{
    auto w = new xyzWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setLabels(labels.at(0), labels.at(1), labels.at(2));
    w->setWhatsThis(whatsThis);
    w->setLayoutHorizontal(!vertical);
    return w;
}

// If the resource path does not exist, the pixmap is null and the label shows nothing, without any
// error.
QLabel *picture(QWidget *parent, const QString &resource)
{
    auto l = new QLabel(parent);
    l->setPixmap(QPixmap(resource));
    return l;
}

}

// The dialog's own object name and those of its children are set before any connection by name is
// made.
void BodyAdjustmentDialogClass::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("BodyAdjustmentDialogClass"));
    dialog->resize(726, 676);
    dialog->setSizeGripEnabled(true);
    dialog->setWindowTitle(BodyAdjustmentDialog::tr("Body Adjustment"));
    dialog->setWhatsThis(BodyAdjustmentDialog::tr("Body Adjustment"));
    auto main = new QVBoxLayout(dialog);

    auto top = new QHBoxLayout;
    // The ampersand makes Y the mnemonic; setBuddy below sends Alt+Y to the body combo box,
    // because the label itself cannot take focus.
    loadBody = new QLabel(BodyAdjustmentDialog::tr("Bod&y"), dialog);
    loadBody->setObjectName(QStringLiteral("loadBody"));
    loadBody->setWhatsThis(BodyAdjustmentDialog::tr("Select body"));
    body_icon = new QLabel(dialog);
    body_icon->setObjectName(QStringLiteral("body_icon"));
    body_icon->setFixedSize(18, 18);
    body_name = new QComboBox(dialog);
    body_name->setObjectName(QStringLiteral("body_name"));
    // The fixed size keeps the chooser from stretching when the dialog is resized; the stretch
    // added after it takes up the spare width.
    body_name->setFixedSize(201, 20);
    body_name->setFocusPolicy(Qt::WheelFocus);
    body_name->setAcceptDrops(false);
    body_name->setToolTip(BodyAdjustmentDialog::tr("Select body"));
    body_name->setWhatsThis(BodyAdjustmentDialog::tr("Select body (standard bodies, hovriks)"));
    loadBody->setBuddy(body_name);
    top->addWidget(loadBody);
    top->addWidget(body_icon);
    top->addWidget(body_name);
    top->addStretch();
    main->addLayout(top);
    // Rich text is needed because fillBodyList writes an HTML-coloured warning into this label.
    error_label = new QLabel(dialog);
    error_label->setObjectName(QStringLiteral("error_label"));
    error_label->setTextFormat(Qt::RichText);
    main->addWidget(error_label);

    auto middle = new QHBoxLayout;
    // Two empty pages are created here; the stretch factor of 1 gives this area all the extra
    // width, while the tab widget keeps its preferred size.
    stackedWidget = new QStackedWidget(dialog);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->addWidget(new QWidget(stackedWidget));
    stackedWidget->addWidget(new QWidget(stackedWidget));
    middle->addWidget(stackedWidget, 1);

    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setWhatsThis(BodyAdjustmentDialog::tr("Body coordinate adjustment"));
    auto general = new QWidget(tabWidget);
    auto g = new QVBoxLayout(general);
    label = new QLabel(BodyAdjustmentDialog::tr("Body position"), general);
    label->setObjectName(QStringLiteral("label"));
    // The body position and orientation triples are stacked vertically to fit the narrow tab; the
    // view triples further down are horizontal.
    body_pos_xyzWidget = triple(general, "body_pos_xyzWidget", {QStringLiteral("x [mm]"), QStringLiteral("y [mm]"),
                                                                QStringLiteral("z [mm]")},
                                BodyAdjustmentDialog::tr("Change the body coordinate system in three directions"), true);
    label_2 = new QLabel(BodyAdjustmentDialog::tr("Body orientation"), general);
    label_2->setObjectName(QStringLiteral("label_2"));
    body_ori_xyzWidget = triple(general, "body_ori_xyzWidget", {QStringLiteral("x [deg]"), QStringLiteral("y [deg]"),
                                                                QStringLiteral("z [deg]")},
                                BodyAdjustmentDialog::tr("Change the body coordinate system by rotating around three axes"),
                                true);
    set_origin_button = button(general, "set_origin_button", BodyAdjustmentDialog::tr("Set &origin"),
                               BodyAdjustmentDialog::tr("Set the chosen marker as the origin of the body coordinate system"));
    set_origin_cog_button = button(general, "set_origin_cog_button", BodyAdjustmentDialog::tr("S&et origin to COG"),
                                   BodyAdjustmentDialog::tr("Set origin to Center Of Gravity of the body, without changing orientation"));
    set_axis_button = button(general, "set_axis_button", BodyAdjustmentDialog::tr("Set a&xis"),
                             BodyAdjustmentDialog::tr("Set the two chosen markers as one axis (from white marker to grey marker) of the body coordinate system"));
    adjust_axes_to_room_button = button(general, "adjust_axes_to_room_button", BodyAdjustmentDialog::tr("Ad&just axes to room"),
                                        BodyAdjustmentDialog::tr("Set the orientation of the body coordinate system as the same as the room coordinate system"));
    pushButton_deleteMarker = button(general, "pushButton_deleteMarker", BodyAdjustmentDialog::tr("Delete marker"),
                                     BodyAdjustmentDialog::tr("Delete selected marker"));
    // The casts are needed because a braced list in a range-for needs a single element type. The
    // order here is the top-to-bottom order in the tab.
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(body_pos_xyzWidget),
                       static_cast<QWidget *>(label_2), static_cast<QWidget *>(body_ori_xyzWidget),
                       static_cast<QWidget *>(set_origin_button), static_cast<QWidget *>(set_origin_cog_button),
                       static_cast<QWidget *>(set_axis_button), static_cast<QWidget *>(adjust_axes_to_room_button),
                       static_cast<QWidget *>(pushButton_deleteMarker)})
        g->addWidget(w);
    g->addStretch();
    tabWidget->addTab(general, BodyAdjustmentDialog::tr("&General"));

    auto special = new QWidget(tabWidget);
    auto s = new QGridLayout(special);
    // The Special tab pairs each image with its button, one per grid row. The stretch on row 3
    // pushes the three rows to the top.
    pushButton_due_to_body = button(special, "pushButton_due_to_body", BodyAdjustmentDialog::tr("Due to &body"),
                                    BodyAdjustmentDialog::tr("Change the body coordinate system as the image shows. The origin and orientation fulfill the definition of calibration type of &quot;Due to body&quot;"));
    pushButton_due_to_room = button(special, "pushButton_due_to_room", BodyAdjustmentDialog::tr("Due to room (origin in &COG)"),
                                    BodyAdjustmentDialog::tr("Set the origin of the body coordinate system in the Center Of Gravity of the body, orientate the coordinate system as the same as the orientation of room coordinate system"));
    pushButton_due_to_room_0 = button(special, "pushButton_due_to_room_0", BodyAdjustmentDialog::tr("Due to room (origin in &marker)"),
                                      BodyAdjustmentDialog::tr("Set the origin of the body coordinate system in Marker #1, orientate the orientation the same as the room coordinate system"));
    s->addWidget(picture(special, QStringLiteral(":/due_to_body.png")), 0, 0);
    s->addWidget(pushButton_due_to_body, 0, 1);
    s->addWidget(picture(special, QStringLiteral(":/due_to_room_cog.png")), 1, 0);
    s->addWidget(pushButton_due_to_room, 1, 1);
    s->addWidget(picture(special, QStringLiteral(":/due_to_room.png")), 2, 0);
    s->addWidget(pushButton_due_to_room_0, 2, 1);
    s->setRowStretch(3, 1);
    tabWidget->addTab(special, BodyAdjustmentDialog::tr("&Special"));
    middle->addWidget(tabWidget);
    // The stretch of 1 gives the middle row all the spare height, so the button and view rows stay
    // compact.
    main->addLayout(middle, 1);

    auto view = new QGridLayout;
    view_pos_label = new QLabel(BodyAdjustmentDialog::tr("View position"), dialog);
    view_pos_label->setObjectName(QStringLiteral("view_pos_label"));
    view_ori_label = new QLabel(BodyAdjustmentDialog::tr("View orientation"), dialog);
    view_ori_label->setObjectName(QStringLiteral("view_ori_label"));
    const QStringList xyz = {QStringLiteral("x:"), QStringLiteral("y:"), QStringLiteral("z:")};
    // Both view triples share the short "x:", "y:", "z:" labels, unlike the body triples, which
    // carry units.
    pos_xyzWidget = triple(dialog, "pos_xyzWidget", xyz, BodyAdjustmentDialog::tr("Change the position of viewing the body"), false);
    ori_xyzWidget = triple(dialog, "ori_xyzWidget", xyz, BodyAdjustmentDialog::tr("Change the orientation of viewing  the body"), false);
    reset_view_button = button(dialog, "reset_view_button", BodyAdjustmentDialog::tr("Reset &view"),
                               BodyAdjustmentDialog::tr("Set default value for the viewing of body "));
    online_checkbox = new QCheckBox(BodyAdjustmentDialog::tr("use &tracked orientation"), dialog);
    online_checkbox->setObjectName(QStringLiteral("online_checkbox"));
    online_checkbox->setWhatsThis(BodyAdjustmentDialog::tr("Use the information of tracked orientation"));
    view->addWidget(view_pos_label, 0, 0);
    view->addWidget(view_ori_label, 0, 1);
    view->addWidget(pos_xyzWidget, 1, 0);
    view->addWidget(ori_xyzWidget, 1, 1);
    view->addWidget(reset_view_button, 1, 2);
    view->addWidget(online_checkbox, 1, 3);
    main->addLayout(view);

    auto buttons = new QHBoxLayout;
    undo_button = button(dialog, "undo_button", BodyAdjustmentDialog::tr("&Undo"),
                         BodyAdjustmentDialog::tr("Undo the last modification of the current body coodinate system"));
    // Icons come from the Qt resource system; a missing resource leaves the button with text only.
    undo_button->setIcon(QIcon(QStringLiteral("://72.png")));
    redo_button = button(dialog, "redo_button", BodyAdjustmentDialog::tr("&Redo"),
                         BodyAdjustmentDialog::tr("Redo the next body coodinate modification for current body"));
    redo_button->setIcon(QIcon(QStringLiteral("://71.png")));
    help_button = button(dialog, "help_button", BodyAdjustmentDialog::tr("&Help"),
                         BodyAdjustmentDialog::tr("Help for graphic view control"));
    ok_button = button(dialog, "ok_button", BodyAdjustmentDialog::tr("OK"),
                       BodyAdjustmentDialog::tr("Save the changes and close the dialog"));
    apply_button = button(dialog, "apply_button", BodyAdjustmentDialog::tr("&Apply"),
                          BodyAdjustmentDialog::tr("Apply the modification for current body"));
    cancel_button = button(dialog, "cancel_button", BodyAdjustmentDialog::tr("Cancel"),
                           BodyAdjustmentDialog::tr("Close the dialog"));
    buttons->addWidget(undo_button);
    buttons->addWidget(redo_button);
    buttons->addWidget(help_button);
    buttons->addStretch();
    buttons->addWidget(ok_button);
    buttons->addWidget(apply_button);
    buttons->addWidget(cancel_button);
    main->addLayout(buttons);

    // Cancel goes to reject(), which the dialog overrides, so closing by Cancel, Escape or the
    // window frame all take the same path.
    QObject::connect(cancel_button, &QPushButton::clicked, dialog, &QDialog::reject);
    // The tab chain visits the common controls first and the Special tab buttons last, whatever
    // their place on screen.
    QWidget *order[] = {body_name, set_origin_button, set_origin_cog_button, set_axis_button,
                        adjust_axes_to_room_button, reset_view_button, online_checkbox, undo_button, redo_button,
                        help_button, ok_button, apply_button, cancel_button, pushButton_due_to_room,
                        pushButton_due_to_room_0, pushButton_due_to_body};
    // Links each widget to the next one. With 16 entries this makes 15 calls, and starting at 1
    // avoids reading before the array.
    for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
