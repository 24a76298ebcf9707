// The administration dialog's form: widget names and texts as the pages
// refer to them.

#include "digisenseadministrationdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer with its own type, so creating and naming fit
// in one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *newButton(QWidget *parent, const char *name, const QString &text, const QString &tip = QString())
{
    // The tooltip is set only when one is given.
    QPushButton *b = named(new QPushButton(text, parent), name);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QLabel *newLabel(QWidget *parent, const char *name, const QString &text)
{
    return named(new QLabel(text, parent), name);
}

QTableView *newHandView(QWidget *parent, const char *name)
{
    // All six pages build their selected hands table with this.
    return named(new QTableView(parent), name);
}

// A hand table with its label and the Select/Deselect buttons beside it.
QVBoxLayout *handColumn(QWidget *page, const QString &caption, QTableView *view)
{
    // Returned without a parent; the caller's addLayout takes ownership. The caption label gets no
    // object name.
    QVBoxLayout *v = new QVBoxLayout;
    v->addWidget(new QLabel(caption, page));
    v->addWidget(view);
    return v;
}

QVBoxLayout *buttonColumn(QPushButton *select, QPushButton *deselect)
{
    QVBoxLayout *v = new QVBoxLayout;
    // Stretches above and below keep the two buttons vertically centred beside the tables.
    v->addStretch();
    v->addWidget(select);
    v->addWidget(deselect);
    v->addStretch();
    return v;
}

}

// Builds the whole dialog in code: a QToolBox with six pages, then an error label and a
// Cancel/Exit row beneath it. Each widget member gets an object name equal to its member name.
// Most page widgets carry their page's suffix, such as _ft, _tl, _bc, _ftc, _tf or _tt, which the
// page slots also use.
void DigisenseAdministrationDlg::buildForm()
{
    setObjectName(QStringLiteral("DigisenseAdministrationDlgClass"));
    setWindowTitle(tr("Digisense Administration"));
    // Opens at 1200 by 621 pixels and cannot shrink below 900 by 610.
    resize(1200, 621);
    setMinimumSize(900, 610);
    setWhatsThis(tr("<b>Digisense Administration</b><p>Keys: 1 to 6 show the pages, F3 the previous page, "
                    "F4 the next page, Escape closes the dialog.</p>"));

    // The outer layout becomes the dialog's layout and stacks toolbox, error label and button row
    // from top to bottom.
    QVBoxLayout *outer = new QVBoxLayout(this);
    toolBox = named(new QToolBox(this), "toolBox");
    outer->addWidget(toolBox);

    // Page 0: hands and hand geometries.
    QWidget *page_1 = named(new QWidget, "page_1");
    {
        QVBoxLayout *v = new QVBoxLayout(page_1);
        QHBoxLayout *top = new QHBoxLayout;
        label_numberOfHands = newLabel(page_1, "label_numberOfHands", tr("&number of hands"));
        spinBox_numberOfHands = named(new QSpinBox(page_1), "spinBox_numberOfHands");
        // Allows 0 to 4 hands. 0 is accepted here, although runFingerCalibration refuses to
        // calibrate with fewer than one.
        spinBox_numberOfHands->setRange(0, 4);
        // The buddy lets the label's &n mnemonic move focus to the spin box.
        label_numberOfHands->setBuddy(spinBox_numberOfHands);
        label_max_error = newLabel(page_1, "label_max_error", QString());
        top->addWidget(label_numberOfHands);
        top->addWidget(spinBox_numberOfHands);
        top->addWidget(label_max_error);
        top->addStretch();
        v->addLayout(top);
        QHBoxLayout *row = new QHBoxLayout;
        tableView_selectedHands_ft = newHandView(page_1, "tableView_selectedHands_ft");
        // Stretch 3 on both sides gives the selected and available tables equal width; the button
        // column takes only what it needs.
        row->addLayout(handColumn(page_1, tr("selected hands"), tableView_selectedHands_ft), 3);
        pushButton_select_ft = newButton(page_1, "pushButton_select_ft", tr("<< &Select"));
        pushButton_deselect_ft = newButton(page_1, "pushButton_deselect_ft", tr(">> &Deselect"));
        row->addLayout(buttonColumn(pushButton_select_ft, pushButton_deselect_ft));
        QVBoxLayout *right = new QVBoxLayout;
        right->addWidget(newLabel(page_1, "label_3", tr("available hand geometries")));
        tableView_availableGeometries_ft = named(new QTableView(page_1), "tableView_availableGeometries_ft");
        right->addWidget(tableView_availableGeometries_ft);
        QHBoxLayout *files = new QHBoxLayout;
        pushButton_load_ft = newButton(page_1, "pushButton_load_ft", tr("&Load"));
        pushButton_save_ft = newButton(page_1, "pushButton_save_ft", tr("&Save"));
        pushButton_delete_ft = newButton(page_1, "pushButton_delete_ft", tr("De&lete"));
        files->addWidget(pushButton_load_ft);
        files->addWidget(pushButton_save_ft);
        files->addWidget(pushButton_delete_ft);
        // The trailing stretch keeps Load, Save and Delete on the left.
        files->addStretch();
        right->addLayout(files);
        row->addLayout(right, 3);
        v->addLayout(row);
    }
    toolBox->addItem(page_1, tr("Settings"));

    // Page 1: body calibration via the target library.
    QWidget *page_2 = named(new QWidget, "page_2");
    {
        QHBoxLayout *row = new QHBoxLayout(page_2);
        tableView_selectedHands_tl = newHandView(page_2, "tableView_selectedHands_tl");
        row->addLayout(handColumn(page_2, tr("selected hands"), tableView_selectedHands_tl), 3);
        pushButton_select_tl = newButton(page_2, "pushButton_select_tl", tr("<< &Select"));
        pushButton_deselect_tl = newButton(page_2, "pushButton_deselect_tl", tr(">> &Deselect"));
        row->addLayout(buttonColumn(pushButton_select_tl, pushButton_deselect_tl));
        QVBoxLayout *right = new QVBoxLayout;
        tableView_targets_tl = named(new QTableView(page_2), "tableView_targets_tl");
        right->addWidget(tableView_targets_tl);
        checkBox_selectAll_tl = named(new QCheckBox(tr("accept a&ll"), page_2), "checkBox_selectAll_tl");
        right->addWidget(checkBox_selectAll_tl);
        // Starts with zero counts for both found and already calibrated targets.
        label_targets_tl = newLabel(page_2, "label_targets_tl", tr("found new targets: 0, already calibrated: 0"));
        right->addWidget(label_targets_tl);
        progressBar_tl = named(new QProgressBar(page_2), "progressBar_tl");
        // A percentage range, starting empty.
        progressBar_tl->setRange(0, 100);
        progressBar_tl->setValue(0);
        right->addWidget(progressBar_tl);
        QHBoxLayout *buttons = new QHBoxLayout;
        pushButton_calibrate_tl = newButton(page_2, "pushButton_calibrate_tl", tr("&Calibrate"));
        pushButton_cancel_tl = newButton(page_2, "pushButton_cancel_tl", tr("Cancel"));
        pushButton_apply_tl = newButton(page_2, "pushButton_apply_tl", tr("&Apply"));
        // Only Apply starts disabled; Calibrate and Cancel can be used at once.
        pushButton_apply_tl->setEnabled(false);
        buttons->addWidget(pushButton_calibrate_tl);
        buttons->addWidget(pushButton_cancel_tl);
        buttons->addWidget(pushButton_apply_tl);
        buttons->addStretch();
        right->addLayout(buttons);
        row->addLayout(right, 3);
    }
    toolBox->addItem(page_2, tr("Body Calibration (via Target Library)"));

    // Page 2: custom body calibration.
    QWidget *page_3 = named(new QWidget, "page_3");
    {
        QHBoxLayout *row = new QHBoxLayout(page_3);
        // The body calibration slots take the selected hand from this table's current row.
        tableView_selectedHands_bc = newHandView(page_3, "tableView_selectedHands_bc");
        row->addLayout(handColumn(page_3, tr("selected hands"), tableView_selectedHands_bc), 3);
        QVBoxLayout *right = new QVBoxLayout;
        label_png_bc = newLabel(page_3, "label_png_bc", QString());
        // Shows the same picture as the first calibration step on the hand geometry page.
        label_png_bc->setPixmap(QPixmap(QStringLiteral(":/res/calibration1.png")));
        right->addWidget(label_png_bc);
        checkbox_recalibration_bc = named(new QCheckBox(tr("&re-calibration"), page_3), "checkbox_recalibration_bc");
        checkbox_recalibration_bc->setToolTip(
            tr("Activate a body re-calibration. The current orientation of the body coordinate system will be "
               "preserved. Only available for bodies which already have a valid calibration."));
        right->addWidget(checkbox_recalibration_bc);
        QHBoxLayout *buttons = new QHBoxLayout;
        // Each body button carries its own tooltip, unlike the buttons on the settings page.
        pushButton_load_bc = newButton(page_3, "pushButton_load_bc", tr("&Load file(s)"), tr("Load body file(s)"));
        pushButton_save_bc = newButton(page_3, "pushButton_save_bc", tr("&Save file(s)"), tr("Save body file(s)"));
        pushButton_calibrate_bc =
            newButton(page_3, "pushButton_calibrate_bc", tr("&Calibrate"), tr("Start the body calibration"));
        buttons->addWidget(pushButton_load_bc);
        buttons->addWidget(pushButton_save_bc);
        buttons->addWidget(pushButton_calibrate_bc);
        buttons->addStretch();
        right->addLayout(buttons);
        right->addStretch();
        // Stretch 3 against 2 makes the hand table the wider column.
        row->addLayout(right, 2);
    }
    toolBox->addItem(page_3, tr("Body Calibration (Custom)"));

    // Page 3: hand geometry calibration.
    QWidget *page_4 = named(new QWidget, "page_4");
    {
        QHBoxLayout *row = new QHBoxLayout(page_4);
        tableView_selectedHands_ftc = newHandView(page_4, "tableView_selectedHands_ftc");
        // Clicks on this table toggle the simulate cell and set m_handRow_ftc.
        row->addLayout(handColumn(page_4, tr("selected hands (hand ID is determined automatically)"),
                                  tableView_selectedHands_ftc), 3);
        QGridLayout *g = new QGridLayout;
        label_handGeometryName_ftc = newLabel(page_4, "label_handGeometryName_ftc", tr("new hand geometry name"));
        comboBox_geoName_ftc = named(new QComboBox(page_4), "comboBox_geoName_ftc");
        // Editable with NoInsert: a typed name stays only as current text and is never added as an
        // item. The calibrate slot therefore treats it as new unless an existing item has the same
        // text.
        comboBox_geoName_ftc->setEditable(true);
        comboBox_geoName_ftc->setInsertPolicy(QComboBox::NoInsert);
        comboBox_geoName_ftc->setToolTip(tr("Select or enter a name for the new hand geometry. An existing hand "
                                            "geometry will be overwritten"));
        label_handedness_ftc = newLabel(page_4, "label_handedness_ftc", tr("handedness"));
        radioButton_left_ftc = named(new QRadioButton(tr("&left"), page_4), "radioButton_left_ftc");
        radioButton_right_ftc = named(new QRadioButton(tr("&right"), page_4), "radioButton_right_ftc");
        // Left is the default handedness. Both radios share one parent, so checking one unchecks
        // the other.
        radioButton_left_ftc->setChecked(true);
        const QString handTip = tr("Select whether the next calibration is a left-hand or a right-hand one");
        radioButton_left_ftc->setToolTip(handTip);
        radioButton_right_ftc->setToolTip(handTip);
        label_fingerSet_ftc = newLabel(page_4, "label_fingerSet_ftc", tr("finger set"));
        comboBox_fingerSet_ftc = named(new QComboBox(page_4), "comboBox_fingerSet_ftc");
        // The three finger sets are added as plain text items without item data.
        comboBox_fingerSet_ftc->addItems({tr("5 fingers AR"), tr("3 fingers AR"), tr("3 fingers VR")});
        comboBox_fingerSet_ftc->setToolTip(tr("Select your finder set handware. See imges to the right"));
        checkBox_3_5_ftc = named(new QCheckBox(tr("simulate 3->&5"), page_4), "checkBox_3_5_ftc");
        checkBox_3_5_ftc->setToolTip(tr("Simulate a 3-finger hand to a 5-finger hand"));
        // Name and finger set span columns 1 and 2 on rows 0 and 2. The radios sit side by side on
        // row 1, and the simulate box sits under them on row 3.
        g->addWidget(label_handGeometryName_ftc, 0, 0);
        g->addWidget(comboBox_geoName_ftc, 0, 1, 1, 2);
        g->addWidget(label_handedness_ftc, 1, 0);
        g->addWidget(radioButton_left_ftc, 1, 1);
        g->addWidget(radioButton_right_ftc, 1, 2);
        g->addWidget(label_fingerSet_ftc, 2, 0);
        g->addWidget(comboBox_fingerSet_ftc, 2, 1, 1, 2);
        g->addWidget(checkBox_3_5_ftc, 3, 1, 1, 2);
        // Captions on row 0 sit above their images on row 1; the selected finger set image starts
        // empty.
        QGridLayout *pictures = new QGridLayout;
        label_9 = newLabel(page_4, "label_9", tr("selected finger set"));
        label_picture_ftc = newLabel(page_4, "label_picture_ftc", QString());
        label = newLabel(page_4, "label", tr("calibration step 1"));
        label_pic1__ftc = newLabel(page_4, "label_pic1__ftc", QString());
        label_pic1__ftc->setPixmap(QPixmap(QStringLiteral(":/res/calibration1.png")));
        label_6 = newLabel(page_4, "label_6", tr("calibration step 2"));
        label_pic2_ftc = newLabel(page_4, "label_pic2_ftc", QString());
        // The step-two picture path is kept in m_stepPicture as well as shown.
        m_stepPicture = QStringLiteral(":/res/calibration2.png");
        label_pic2_ftc->setPixmap(QPixmap(m_stepPicture));
        pictures->addWidget(label_9, 0, 0);
        pictures->addWidget(label, 0, 1);
        pictures->addWidget(label_6, 0, 2);
        pictures->addWidget(label_picture_ftc, 1, 0);
        pictures->addWidget(label_pic1__ftc, 1, 1);
        pictures->addWidget(label_pic2_ftc, 1, 2);
        QVBoxLayout *right = new QVBoxLayout;
        right->addLayout(g);
        right->addLayout(pictures);
        QHBoxLayout *buttons = new QHBoxLayout;
        pushButton_help_ftc = newButton(page_4, "pushButton_help_ftc", tr("&Help"),
                                        tr("Open help for the Digisense calibration process"));
        pushButton_calibrate_ftc =
            newButton(page_4, "pushButton_calibrate_ftc", tr("&Calibrate"), tr("Start the calibration process"));
        buttons->addWidget(pushButton_help_ftc);
        // The stretch keeps Help on the left and pushes Calibrate to the right.
        buttons->addStretch();
        buttons->addWidget(pushButton_calibrate_ftc);
        right->addLayout(buttons);
        right->addStretch();
        row->addLayout(right, 3);
    }
    toolBox->addItem(page_4, tr("Hand Geometry Calibration"));

    // Page 4: tactile feedback.
    QWidget *page_5 = named(new QWidget, "page_5");
    {
        QVBoxLayout *v = new QVBoxLayout(page_5);
        checkBox_tfActive = named(new QCheckBox(tr("tactile Digisense &active"), page_5), "checkBox_tfActive");
        checkBox_tfActive->setToolTip(tr("Activate of the tactile feedback for Digisense"));
        v->addWidget(checkBox_tfActive);
        QHBoxLayout *row = new QHBoxLayout;
        tableView_selectedHands_tf = newHandView(page_5, "tableView_selectedHands_tf");
        row->addLayout(handColumn(page_5, tr("selected hands"), tableView_selectedHands_tf), 3);
        pushButton_select_tf = newButton(page_5, "pushButton_select_tf", tr("<< &Select"));
        pushButton_deselect_tf = newButton(page_5, "pushButton_deselect_tf", tr(">> &Deselect"));
        row->addLayout(buttonColumn(pushButton_select_tf, pushButton_deselect_tf));
        tableView_tactileDevices_tf = named(new QTableView(page_5), "tableView_tactileDevices_tf");
        // The device list uses the same caption-and-table column as the hand tables, at stretch 2
        // against the selected hands' 3.
        row->addLayout(handColumn(page_5, tr("available tactile devices"), tableView_tactileDevices_tf), 2);
        v->addLayout(row);
    }
    toolBox->addItem(page_5, tr("Tactile"));

    // Page 5: tactile test.
    QWidget *page_6 = named(new QWidget, "page_6");
    {
        QHBoxLayout *row = new QHBoxLayout(page_6);
        tableView_selectedHands_tt = newHandView(page_6, "tableView_selectedHands_tt");
        row->addLayout(handColumn(page_6, tr("selected hands"), tableView_selectedHands_tt), 3);
        // The test buttons sit in a frame holding two group boxes: whole-hand test, and single
        // tests for thumb, index and middle finger.
        frame_tt = named(new QFrame(page_6), "frame_tt");
        QVBoxLayout *f = new QVBoxLayout(frame_tt);
        QGroupBox *handTest = new QGroupBox(tr("Hand Test"), frame_tt);
        QVBoxLayout *h = new QVBoxLayout(handTest);
        h->addWidget(new QLabel(tr("send tactile signals consecutively to all fingers"), handTest));
        pushButton_handTest_tt =
            newButton(handTest, "pushButton_handTest_tt", tr("Test &hand"), tr("Start test program for hand"));
        h->addWidget(pushButton_handTest_tt);
        f->addWidget(handTest);
        QGroupBox *single = new QGroupBox(tr("Single Finger Test"), frame_tt);
        QVBoxLayout *s = new QVBoxLayout(single);
        s->addWidget(new QLabel(tr("send tactile signal to a certain finger"), single));
        pushButton_testFinger1_tt =
            newButton(single, "pushButton_testFinger1_tt", tr("Test &thumb"), tr("Start test program for thumb"));
        pushButton_testFinger2_tt =
            newButton(single, "pushButton_testFinger2_tt", tr("Test &index"), tr("Start test program for index"));
        pushButton_testFinger3_tt =
            newButton(single, "pushButton_testFinger3_tt", tr("Test &middle"), tr("Start test program for middle"));
        s->addWidget(pushButton_testFinger1_tt);
        s->addWidget(pushButton_testFinger2_tt);
        s->addWidget(pushButton_testFinger3_tt);
        f->addWidget(single);
        // The final stretch keeps both group boxes at the top of the frame.
        f->addStretch();
        row->addWidget(frame_tt, 2);
    }
    toolBox->addItem(page_6, tr("Tactile Test"));

    // Lies below the toolbox, so it is visible on every page, and renders rich text.
    label_error = newLabel(this, "label_error", QString());
    label_error->setTextFormat(Qt::RichText);
    outer->addWidget(label_error);
    QHBoxLayout *buttons = new QHBoxLayout;
    // The leading stretch right-aligns Cancel and Exit.
    buttons->addStretch();
    pushButton_cancel = newButton(this, "pushButton_cancel", tr("Cancel"));
    pushButton_exit = newButton(this, "pushButton_exit", tr("E&xit"));
    buttons->addWidget(pushButton_cancel);
    buttons->addWidget(pushButton_exit);
    outer->addLayout(buttons);
}
