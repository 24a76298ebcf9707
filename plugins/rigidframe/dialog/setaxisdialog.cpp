/*
 * A small dialog picks the axis that the two markers define and the axis to keep, and shows the
 * third axis as the one left over. The set box lists X, Y and Z, the keep box the two other axes,
 * and the disabled third box only displays the result; a choice in the set box rebuilds the keep
 * box, which in turn updates the third box. OK emits setAxis with the chosen pair.
 */
#include "setaxisdialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The position of each name is cast to abcAxis, so X, Y and Z must stay in this order.
const QStringList kAxes = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};

// A text not in the list gives index -1, which qMax turns into 0, the X axis.
abcAxis axisOfText(const QString &text)
{
    return static_cast<abcAxis>(qMax(0, kAxes.indexOf(text)));
}

QComboBox *axisBox(QWidget *parent, const char *name, const QString &whatsThis)
{
    auto box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(80);
    box->setWhatsThis(whatsThis);
    return box;
}

}

SetAxisDialog::SetAxisDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetAxisDialogClass"));
    setWindowTitle(tr("Body Adjustment"));
    setWhatsThis(tr("Set axes dialog"));
    setFixedSize(250, 180);
    setSizeGripEnabled(false);
    auto grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("set axis relative to markers:"), this), 0, 0, 1, 2);
    axisToSetComboBox = axisBox(this, "axisToSetComboBox", tr("Set this axis as the direction of the two markers"));
    axisToPreserveComboBox = axisBox(this, "axisToPreserveComboBox", tr("Set this axis to be preserved"));
    axisToCalculateComboBox = axisBox(this, "axisToCalculateComboBox", tr("Set this axis to be calculated"));
    grid->addWidget(new QLabel(tr("axis to set:"), this), 1, 0);
    grid->addWidget(axisToSetComboBox, 1, 1);
    grid->addWidget(new QLabel(tr("axis to preserve:"), this), 2, 0);
    grid->addWidget(axisToPreserveComboBox, 2, 1);
    grid->addWidget(new QLabel(tr("axis to calculate:"), this), 3, 0);
    grid->addWidget(axisToCalculateComboBox, 3, 1);
    grid->addWidget(new QLabel(this), 4, 0);
    auto line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 5, 0, 1, 2);
    pushButton_ok = new QPushButton(tr("OK"), this);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    pushButton_ok->setWhatsThis(tr("Accept changes and close the dialog"));
    pushButton_cancel = new QPushButton(tr("Cancel"), this);
    pushButton_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    pushButton_cancel->setWhatsThis(tr("Close the dialog"));
    grid->addWidget(pushButton_ok, 6, 0);
    grid->addWidget(pushButton_cancel, 6, 1);

    // The starting choice, X to set, Y to keep and Z computed, is written by hand before the slots
    // are connected, so these calls trigger neither slot.
    axisToSetComboBox->addItems(kAxes);
    axisToPreserveComboBox->addItems({kAxes.at(1), kAxes.at(2)});
    axisToCalculateComboBox->addItems(kAxes);
    axisToSetComboBox->setCurrentIndex(0);
    axisToPreserveComboBox->setCurrentIndex(0);
    axisToCalculateComboBox->setCurrentIndex(2);
    axisToCalculateComboBox->setEnabled(false);

    // Its fixed size, or what its texts need where the font is larger.
    setFixedSize(size().expandedTo(grid->totalMinimumSize()));

    // accept is connected first, so setAxis is emitted after the dialog has been accepted and
    // hidden.
    connect(pushButton_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(pushButton_ok, &QPushButton::clicked, this, &SetAxisDialog::validateSetAxis);
    connect(pushButton_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(axisToSetComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SetAxisDialog::onAxisToSetChoice);
    connect(axisToPreserveComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SetAxisDialog::onAxisToPreserveChoice);
}

// The keep box gets the two axes other than the chosen one, in X, Y, Z order, e.g. index 1 (Y)
// gives X and Z; adding the first item to the emptied box already selects it, which recomputes the
// third box.
void SetAxisDialog::onAxisToSetChoice(int index)
{
    axisToPreserveComboBox->clear();
    for (int a = 0; a < 3; ++a) {
        if (a != index)
            axisToPreserveComboBox->addItem(kAxes.at(a));
    }
    axisToPreserveComboBox->setCurrentIndex(0);
}

void SetAxisDialog::onAxisToPreserveChoice(int index)
{
    // Clearing the box passes -1 on the way.
    if (index < 0)
        return;
    // The keep box's indices shift with its contents, so the axis is read from its text.
    const int preserved = axisOfText(axisToPreserveComboBox->itemText(index));
    // The axis numbers 0, 1 and 2 sum to 3, so the third is what remains: set Y (1) and keep X (0)
    // give 3 - 0 - 1 = 2, Z.
    axisToCalculateComboBox->setCurrentIndex(3 - preserved - axisToSetComboBox->currentIndex());
}

void SetAxisDialog::validateSetAxis()
{
    // The set box always lists all three axes in order, so its index is the axis; the kept axis
    // again comes from the text.
    emit setAxis(static_cast<abcAxis>(axisToSetComboBox->currentIndex()),
                 axisOfText(axisToPreserveComboBox->currentText()));
}

#include "moc_setaxisdialog.cpp"
