/*
 * Builds the inertial sensor dialog's widget tree in code. The tree is a tool box with three pages
 * (Settings, Hybrid Bodies, Tracking Frequency), followed by an error label, a separator line and
 * an Exit row. setupUi creates each widget as a child of the dialog or of a page, keeps a pointer
 * in the form's member of the same name, and sets the object name to that member name. Slots named
 * on_<objectName>_<signal>, like those in InertialSettingsDlg, can only be connected by name when
 * these strings match exactly, so renaming a widget here means renaming its slots too. Qt's
 * parent–child tree owns every widget, so the form holds plain pointers and deletes nothing.
 */
#include "inertialsettingsform.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer with its own type. One expression can then
// create, name and store a widget without a cast.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Creates a page button with its what's-this help and a height cap of 22 px, which matches the 22
// px combo box and warmup button on the same rows. A QPushButton inside a QDialog is auto-default
// unless told otherwise, so turning that off stops these buttons from taking the Enter key. Exit
// is the only button below that sets auto-default on.
QPushButton *smallButton(QWidget *parent, const char *name, const QString &text, const QString &help)
{
    QPushButton *button = named(new QPushButton(text, parent), name);
    button->setWhatsThis(help);
    button->setMaximumHeight(22);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Runs once per dialog. It installs the outer QVBoxLayout on the dialog itself, so the dialog must
// not already have a layout.
void InertialSettingsForm::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("InertialSettingsDlg"));
    dialog->setWindowTitle(QObject::tr("Inertial Sensor Settings"));
    // The dialog opens at 1264 × 547 but can shrink to 750 × 380 with the size grip. The tables
    // then scroll instead of squeezing the button rows.
    dialog->resize(1264, 547);
    dialog->setMinimumSize(750, 380);
    dialog->setSizeGripEnabled(true);
    dialog->setWhatsThis(QObject::tr(
        "<b><u>Inertial Sensor Settings</u></b><br><br><b>Keys for the navigation:</b><br>"
        "- next/previous page:\tF3<br><b>or:</b><br>- page Settings:\t1<br>- page Hybrid Bodies:\t2<br>"
        "- page Tracking Frequency\t3"));

    QVBoxLayout *outer = new QVBoxLayout(dialog);
    toolBox = named(new QToolBox(dialog), "toolBox");
    toolBox->setFrameShape(QFrame::NoFrame);
    outer->addWidget(toolBox);

    // Settings
    QWidget *settings = named(new QWidget, "page_settings");
    QVBoxLayout *settingsLayout = new QVBoxLayout(settings);
    QHBoxLayout *top = new QHBoxLayout;
    pushButton_addSensor = smallButton(settings, "pushButton_addSensor", QObject::tr("&Add sensor"),
                                       QObject::tr("Add sensors to your system"));
    top->addWidget(pushButton_addSensor);
    top->addStretch();
    label_2 = named(new QLabel(QObject::tr("&wakeup Mode"), settings), "label_2");
    comboBox_mode = named(new QComboBox(settings), "comboBox_mode");
    comboBox_mode->setFixedSize(140, 22);
    // The buddy makes the & mnemonic in the label text move focus to the combo box. Here that is
    // Alt+W for "&wakeup Mode"; the other setBuddy calls below follow the same rule.
    label_2->setBuddy(comboBox_mode);
    label_2->setWhatsThis(QObject::tr("Sets the wakeup mode for all connected sensors"));
    // Copies the label's help so the label and the control it names show the same what's-this
    // text.
    comboBox_mode->setWhatsThis(label_2->whatsThis());
    label_3 = named(new QLabel(QObject::tr("&frequency"), settings), "label_3");
    label_3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    doubleSpinBox_frequency = named(new QDoubleSpinBox(settings), "doubleSpinBox_frequency");
    doubleSpinBox_frequency->setSuffix(QStringLiteral(" Hz"));
    // With zero decimals and a range of 1 to 1000, the operator can only enter whole hertz. These
    // bounds equal the dialog's initial frequencyMinimum (1.0) and frequencyMaximum (1000.0).
    doubleSpinBox_frequency->setDecimals(0);
    doubleSpinBox_frequency->setRange(1, 1000);
    doubleSpinBox_frequency->setValue(100);
    label_3->setBuddy(doubleSpinBox_frequency);
    label_3->setWhatsThis(QObject::tr("Sets the frequency in Hz of the inertial sensors"));
    doubleSpinBox_frequency->setWhatsThis(label_3->whatsThis());
    label_maximumCanBeLower = named(new QLabel(QObject::tr("(maximum; can be lower for specific sensor)"), settings),
                                    "label_maximumCanBeLower");
    top->addWidget(label_2);
    top->addWidget(comboBox_mode);
    top->addWidget(label_3);
    top->addWidget(doubleSpinBox_frequency);
    top->addWidget(label_maximumCanBeLower);
    settingsLayout->addLayout(top);
    tableWidget = named(new QTableWidget(settings), "tableWidget");
    settingsLayout->addWidget(tableWidget);
    progressBar = named(new QProgressBar(settings), "progressBar");
    // A format without %p or %v shows only this fixed text over the bar, never a percentage. The
    // value starts at 0, so the bar is empty until code advances it.
    progressBar->setValue(0);
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setFormat(QObject::tr("changing Channel..."));
    settingsLayout->addWidget(progressBar);
    QHBoxLayout *bottom = new QHBoxLayout;
    pushButton_scanAvailableChannels = smallButton(settings, "pushButton_scanAvailableChannels",
                                                   QObject::tr("&Scan available channels"),
                                                   QObject::tr("Scans and checks all channels"));
    label_error3 = named(new QLabel(settings), "label_error3");
    label_error3->setMinimumWidth(300);
    pushButton_warmup = smallButton(settings, "pushButton_warmup", QObject::tr("&Warmup start"),
                                    QObject::tr("Starts or stops the warmup process"));
    // At least 140 wide, wider where the font needs it for the icon and text.
    pushButton_warmup->setMinimumWidth(140);
    // The fixed 22 px height fits the 22 × 22 icon set below it exactly, leaving no vertical
    // padding.
    pushButton_warmup->setFixedHeight(22);
    pushButton_warmup->setIcon(QIcon(QStringLiteral(":/inertial_en.png")));
    pushButton_warmup->setIconSize(QSize(22, 22));
    bottom->addWidget(pushButton_scanAvailableChannels);
    bottom->addWidget(label_error3);
    // The stretch pushes the warmup button to the right edge. The error label stays next to the
    // scan button, where its 300 px minimum width reserves room for messages.
    bottom->addStretch();
    bottom->addWidget(pushButton_warmup);
    settingsLayout->addLayout(bottom);
    // addItem reparents the page, which was created without a parent, into the tool box. Pages are
    // added in the order Settings, Hybrid Bodies, Tracking Frequency, giving indexes 0, 1 and 2.
    // This is the order the dialog's help text lists for keys 1 to 3.
    toolBox->addItem(settings, QObject::tr("Settings"));

    // Hybrid Bodies
    QWidget *bodies = named(new QWidget, "page_hybridBodies");
    QVBoxLayout *bodiesLayout = new QVBoxLayout(bodies);
    QHBoxLayout *row1 = new QHBoxLayout;
    label_numBodies = named(new QLabel(QObject::tr("&number of bodies"), bodies), "label_numBodies");
    label_numBodies->setMinimumWidth(100);
    spinBox_numBodies = named(new QSpinBox(bodies), "spinBox_numBodies");
    // The spin box accepts at most 99 bodies on its own. Any tighter controller limit has to be
    // applied to this range by the dialog.
    spinBox_numBodies->setRange(0, 99);
    label_numBodies->setBuddy(spinBox_numBodies);
    label_numBodies->setWhatsThis(QObject::tr("Set number of standard bodies"));
    spinBox_numBodies->setWhatsThis(label_numBodies->whatsThis());
    label_error2 = named(new QLabel(bodies), "label_error2");
    label_error2->setMinimumWidth(100);
    row1->addWidget(label_numBodies);
    row1->addWidget(spinBox_numBodies);
    row1->addWidget(label_error2);
    row1->addStretch();
    bodiesLayout->addLayout(row1);

    QHBoxLayout *row2 = new QHBoxLayout;
    QVBoxLayout *left = new QVBoxLayout;
    label_selectedBodies = named(new QLabel(QObject::tr("selected bodies"), bodies), "label_selectedBodies");
    label_selectedBodies->setWhatsThis(QObject::tr("Available standard bodies"));
    tableWidget_bodies = named(new QTableWidget(bodies), "tableWidget_bodies");
    tableWidget_bodies->setWhatsThis(QObject::tr("Available standard bodies"));
    left->addWidget(label_selectedBodies);
    left->addWidget(tableWidget_bodies);
    QVBoxLayout *middle = new QVBoxLayout;
    pushButton_select = smallButton(bodies, "pushButton_select", QObject::tr("<< &Select    "),
                                    QObject::tr("Assign sensor to body"));
    pushButton_deselect = smallButton(bodies, "pushButton_deselect", QObject::tr(">> &Deselect"),
                                      QObject::tr("Delete assignment sensor of body"));
    middle->addStretch();
    middle->addWidget(pushButton_select);
    middle->addWidget(pushButton_deselect);
    middle->addStretch();
    QVBoxLayout *right = new QVBoxLayout;
    label_availableSensors = named(new QLabel(QObject::tr("available inertial sensors"), bodies),
                                   "label_availableSensors");
    label_availableSensors->setWhatsThis(QObject::tr("Available sensors"));
    tableWidget_sensors = named(new QTableWidget(bodies), "tableWidget_sensors");
    tableWidget_sensors->setWhatsThis(QObject::tr("Available sensors"));
    right->addWidget(label_availableSensors);
    right->addWidget(tableWidget_sensors);
    // The stretch factors split spare width 3 : 2 between the bodies table and the sensors table.
    // For example, 500 px of spare width gives 300 px to bodies and 200 px to sensors. The select
    // and deselect column keeps only its size hint.
    row2->addLayout(left, 3);
    row2->addLayout(middle);
    row2->addLayout(right, 2);
    bodiesLayout->addLayout(row2);

    QHBoxLayout *row3 = new QHBoxLayout;
    pushButton_filter = smallButton(bodies, "pushButton_filter", QObject::tr("Fi&lter"),
                                    QObject::tr("Adjust 6DOF filter for bodies"));
    pushButton_filter->setMinimumWidth(90);
    pushButton_calibration = smallButton(bodies, "pushButton_calibration", QObject::tr("&Calibration"),
                                         QObject::tr("Calibrate selected body"));
    pushButton_inertialSensorCalibration = smallButton(bodies, "pushButton_inertialSensorCalibration",
                                                       QObject::tr("In&ertial Sensor Calibration"),
                                                       QObject::tr("Open inertial sensor calibration"));
    pushButton_hybridBodyCalibration = smallButton(bodies, "pushButton_hybridBodyCalibration",
                                                   QObject::tr("&Hybrid Body Calibration"),
                                                   QObject::tr("Calibrate hybrid body"));
    row3->addWidget(pushButton_filter);
    row3->addWidget(pushButton_calibration);
    row3->addWidget(pushButton_inertialSensorCalibration);
    row3->addWidget(pushButton_hybridBodyCalibration);
    row3->addStretch();
    bodiesLayout->addLayout(row3);
    toolBox->addItem(bodies, QObject::tr("Hybrid Bodies"));

    // Tracking Frequency
    QWidget *pulse = named(new QWidget, "page_trackingFrequency");
    QVBoxLayout *pulsePage = new QVBoxLayout(pulse);
    QFrame *frame = named(new QFrame(pulse), "frame_trackingPulse");
    QGridLayout *pulseLayout = new QGridLayout(frame);
    frame->setWhatsThis(QObject::tr(
        "<b>Settings for tracking frequency:</b><br><br>- as OXA cameras (see Pulsebox settings):<br>"
        "\tThe output frequency is synchronous <br>\tto the cameras frequency<br>- as inertial sensor:<br>"
        "\tThe output frequency is synchronous to the<br>\tfrequency of the selected inertial sensor<br>"
        "- custom frequency (independet of cameras or sensors):<br>\tThe output frequency can be adjusted here.<br>"
        "<b>Caution:</b> Avoid a tracking frequency higher <br>than the measurement frequency <br>"
        "of available devices!"));
    radioButton_cameraSynchronous = named(new QRadioButton(QObject::tr("&as OXA cameras (see Pulsebox Settings)"), frame),
                                          "radioButton_cameraSynchronous");
    radioButton_inertialSensor = named(new QRadioButton(QObject::tr("as &inertial sensor"), frame),
                                       "radioButton_inertialSensor");
    // This minimum width sets the width of grid column 0, which lines up the sensor combo box and
    // the frequency spin box in column 1.
    radioButton_inertialSensor->setMinimumWidth(500);
    radioButton_frequency = named(new QRadioButton(QObject::tr("custom &frequency (independent of cameras or sensors)"), frame),
                                  "radioButton_frequency");
    comboBox_inertialSensor = named(new QComboBox(frame), "comboBox_inertialSensor");
    comboBox_inertialSensor->setMinimumWidth(100);
    doubleSpinBox_frequency_2 = named(new QDoubleSpinBox(frame), "doubleSpinBox_frequency_2");
    doubleSpinBox_frequency_2->setSuffix(QStringLiteral("Hz"));
    doubleSpinBox_frequency_2->setDecimals(0);
    // Same whole-hertz range and default of 100 Hz as the Settings page frequency. The suffix here
    // has no space before "Hz".
    doubleSpinBox_frequency_2->setRange(1, 1000);
    doubleSpinBox_frequency_2->setValue(100);
    // All three radio buttons share the frame as parent, so Qt's auto-exclusive grouping keeps
    // exactly one checked. Camera synchronous is the starting choice.
    radioButton_cameraSynchronous->setChecked(true);
    pulseLayout->addWidget(radioButton_cameraSynchronous, 0, 0);
    pulseLayout->addWidget(radioButton_inertialSensor, 1, 0);
    pulseLayout->addWidget(comboBox_inertialSensor, 1, 1);
    pulseLayout->addWidget(radioButton_frequency, 2, 0);
    pulseLayout->addWidget(doubleSpinBox_frequency_2, 2, 1);
    // Column 2 has no widgets and takes all extra width, so columns 0 and 1 keep their natural
    // widths when the dialog grows.
    pulseLayout->setColumnStretch(2, 1);
    pulsePage->addWidget(frame);
    // The stretch keeps the frame at the top of the page instead of spreading it over the page's
    // full height.
    pulsePage->addStretch();
    toolBox->addItem(pulse, QObject::tr("Tracking Frequency"));

    // This label sits below the tool box, outside every page, so a message written to it stays
    // visible whichever page is open.
    label_error = named(new QLabel(dialog), "label_error");
    label_error->setMinimumWidth(400);
    outer->addWidget(label_error);
    QFrame *line = named(new QFrame(dialog), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    QHBoxLayout *exitRow = new QHBoxLayout;
    exitRow->addStretch();
    pushButton_exit = named(new QPushButton(QObject::tr("E&xit"), dialog), "pushButton_exit");
    pushButton_exit->setWhatsThis(QObject::tr("Close dialog"));
    pushButton_exit->setMinimumSize(77, 22);
    pushButton_exit->setMaximumHeight(22);
    // Exit is auto-default, so Enter anywhere in the dialog that is not consumed by a focused
    // widget presses Exit.
    pushButton_exit->setAutoDefault(true);
    exitRow->addWidget(pushButton_exit);
    outer->addLayout(exitRow);

    // The focus chain runs through the Settings page, then the body count, both body tables and
    // the select/deselect buttons, and ends at Exit. The filter and calibration buttons and the
    // Tracking Frequency widgets are not placed in this explicit chain.
    QWidget::setTabOrder(pushButton_addSensor, comboBox_mode);
    QWidget::setTabOrder(comboBox_mode, doubleSpinBox_frequency);
    QWidget::setTabOrder(doubleSpinBox_frequency, tableWidget);
    QWidget::setTabOrder(tableWidget, pushButton_scanAvailableChannels);
    QWidget::setTabOrder(pushButton_scanAvailableChannels, pushButton_warmup);
    QWidget::setTabOrder(pushButton_warmup, spinBox_numBodies);
    QWidget::setTabOrder(spinBox_numBodies, tableWidget_bodies);
    QWidget::setTabOrder(tableWidget_bodies, tableWidget_sensors);
    QWidget::setTabOrder(tableWidget_sensors, pushButton_select);
    QWidget::setTabOrder(pushButton_select, pushButton_deselect);
    QWidget::setTabOrder(pushButton_deselect, pushButton_exit);
}
