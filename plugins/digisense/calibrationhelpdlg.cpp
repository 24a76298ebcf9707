/*
 * Builds the calibration help dialog in code as a fixed 750 by 460 window. It holds two step
 * columns side by side, each with a title, a picture and a preformatted instruction list,
 * separated by a vertical line. An Exit button below rejects the dialog. A 400 ms timer started in
 * the constructor animates the step 2 picture through the resources calibration1.png to
 * calibration4.png. update_image picks the next picture, and m_stepPicture always names the one on
 * screen.
 */
#include "calibrationhelpdlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A resource that fails to load gives a null pixmap and an empty label.
QLabel *pictureLabel(QWidget *parent, const char *name, const QString &picture)
{
    QLabel *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setPixmap(QPixmap(picture));
    return l;
}

// A <pre> block at 8 pt keeps each entry on its own line and keeps the two leading spaces of
// continuation lines as indentation. QLabel treats the text as rich text because of the markup.
QString stepText(const QStringList &lines)
{
    return QStringLiteral("<html><body style=\"font-size:8pt;\"><pre>") + lines.join(QLatin1Char('\n'))
           + QStringLiteral("</pre></body></html>");
}
}

CalibrationHelpDlg::CalibrationHelpDlg(IOManager *, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalibrationHelpDialogClass"));
    setFixedSize(750, 460);
    setWindowTitle(tr("Digisense Calibration Help"));
    setWhatsThis(tr("Short description of the Digisense calibration process"));
    QVBoxLayout *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(tr("Digisense calibration means determining the users hand geometry."), this));
    v->addWidget(new QLabel(tr("The process is divided into two steps as follows:"), this));
    QHBoxLayout *steps = new QHBoxLayout;
    // 22 px above and below the step columns and none at the sides. The stretches added around the
    // columns keep them centred.
    steps->setContentsMargins(0, 22, 0, 22);
    QVBoxLayout *one = new QVBoxLayout;
    one->addWidget(new QLabel(tr("Step 1:"), this));
    one->addWidget(pictureLabel(this, "label_5", QStringLiteral(":/res/calibration1.png")), 0, Qt::AlignHCenter);
    QLabel *label_7 = new QLabel(stepText({tr("- all fingers have to be stretched out"),
                                           tr("- the thumb has to be spread away from the hand"),
                                           tr("- do not spread the other fingers, keep"), tr("  them together."),
                                           tr("  Take care, that there is no space between them"),
                                           tr("- do not move any finger nor the thumb during the "),
                                           tr("  first calibration step")}),
                                 this);
    label_7->setObjectName(QStringLiteral("label_7"));
    label_7->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    one->addWidget(label_7);
    one->addStretch();
    QVBoxLayout *two = new QVBoxLayout;
    two->addWidget(new QLabel(tr("Step 2:"), this));
    // Step 2 starts on calibration2.png. Recording it here lets stepPicture() report the shown
    // picture before the first tick.
    m_stepPicture = QStringLiteral(":/res/calibration2.png");
    label_6 = pictureLabel(this, "label_6", m_stepPicture);
    two->addWidget(label_6, 0, Qt::AlignHCenter);
    QLabel *label_8 = new QLabel(stepText({tr("- keep the fingers stretched out"),
                                           tr("- keep the thumb spread away from the hand"),
                                           tr("- keep the other fingers close together"),
                                           tr("- gently move all of your fingers up and down at "),
                                           tr("  the same time until calibration process is finished. "),
                                           tr("  The thumb is still spread away from the hand and"),
                                           tr("  should not be moved during this step."),
                                           tr("- do not bend or cross your fingers")}),
                                 this);
    label_8->setObjectName(QStringLiteral("label_8"));
    label_8->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    two->addWidget(label_8);
    two->addStretch();
    QFrame *line_2 = new QFrame(this);
    line_2->setFrameShape(QFrame::VLine);
    line_2->setFrameShadow(QFrame::Sunken);
    steps->addStretch();
    steps->addLayout(one);
    steps->addWidget(line_2);
    steps->addLayout(two);
    steps->addStretch();
    v->addLayout(steps);
    QFrame *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);
    QHBoxLayout *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 3, 0, 0);
    bottom->addStretch();
    QPushButton *exit = new QPushButton(tr("E&xit"), this);
    exit->setObjectName(QStringLiteral("pushButton_exit"));
    exit->setWhatsThis(tr("Close help"));
    exit->setMaximumSize(75, 22);
    // Exit only rejects, and the dialog has no accept path.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(exit);
    v->addLayout(bottom);

    // The first tick continues from the picture set above: 2 at construction, then 3, 4, 1, 2 and
    // so on, one every 400 ms.
    m_pictureIndex = 3;
    connect(&m_pictureTimer, &QTimer::timeout, this, &CalibrationHelpDlg::update_image);
    m_pictureTimer.start(400);
}

CalibrationHelpDlg::~CalibrationHelpDlg()
{
    // The timer is stopped and cut from update_image before the members and child labels are
    // destroyed.
    m_pictureTimer.stop();
    m_pictureTimer.disconnect();
}

void CalibrationHelpDlg::update_image()
{
    // Any index outside 1..4 wraps to 1. After calibration4.png the index is 5, so the next tick
    // shows calibration1.png.
    if (m_pictureIndex < 1 || m_pictureIndex > 4)
        m_pictureIndex = 1;
    m_stepPicture = QStringLiteral(":/res/calibration%1.png").arg(m_pictureIndex);
    label_6->setPixmap(QPixmap(m_stepPicture));
    ++m_pictureIndex;
}

#include "moc_calibrationhelpdlg.cpp"
