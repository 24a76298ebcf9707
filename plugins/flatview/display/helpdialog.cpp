/*
 * Builds the help window for the reflex suppression area edit mode. The window holds a rich-text
 * headline, a two-row grid of gesture pictures with captions around one larger overview picture, a
 * separator and an exit button. gesture() builds each picture-and-caption block. The constructor
 * registers the compiled-in pictures before anything else, so the ":/" paths can load, and then
 * lays the blocks into the grid.
 */
#include "helpdialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE may not be used inside a namespace, so it sits in a file-scope function that the
// constructor calls before any ":/" picture is loaded.
inline void initFlatviewPictures()
{
    Q_INIT_RESOURCE(flatviewpictures);
}

namespace {

// One gesture: its picture (at most 130 x 105) above its two-line caption
// with the first line bold.
QWidget *gesture(QWidget *parent, const QString &picture, const QString &title, const QString &how)
{
    auto block = new QWidget(parent);
    auto layout = new QVBoxLayout(block);
    // With no margins on the block, only the grid's spacing separates neighbouring gestures.
    layout->setContentsMargins(0, 0, 0, 0);
    auto image = new QLabel(block);
    image->setPixmap(QPixmap(picture));
    image->setMaximumSize(130, 105);
    // Scaled contents make the pixmap follow the label's size instead of being cropped by it.
    image->setScaledContents(true);
    layout->addWidget(image, 0, Qt::AlignHCenter);
    // Both texts are HTML-escaped because the caption is rich text. A translation holding "<" or
    // "&" then shows as written instead of being read as markup.
    auto caption = new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), how.toHtmlEscaped()), block);
    caption->setTextFormat(Qt::RichText);
    caption->setAlignment(Qt::AlignHCenter);
    layout->addWidget(caption);
    return block;
}

}

HelpDialog::HelpDialog(QWidget *parent) : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    initFlatviewPictures();
    setObjectName(QStringLiteral("HelpDialog"));
    setWindowTitle(tr("Reflex Suppression Area Edit Mode Help"));
    auto layout = new QVBoxLayout(this);
    // Fixed, at the size its pictures and captions need: a smaller fixed
    // size lays the pictures over each other and cuts the captions.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The bold tags are joined outside tr(), so translators see only the plain words.
    auto headline = new QLabel(tr("Manual selection of the static reflex suppression areas using the") + QStringLiteral(" <b>")
                                   + tr("Edit Mode") + QStringLiteral("</b>:"),
                               this);
    headline->setTextFormat(Qt::RichText);
    layout->addWidget(headline);

    auto grid = new QGridLayout;
    // Row 0 holds create, the overview picture and move; row 1 holds delete, clear and resize. The
    // overview therefore sits in the middle column, above the clear gesture.
    grid->addWidget(gesture(this, QStringLiteral(":/add.PNG"), tr("create new area:"), tr("left mouse drag")), 0, 0);
    auto overview = new QLabel(this);
    overview->setPixmap(QPixmap(QStringLiteral(":/edit_overview.PNG")));
    overview->setFixedSize(266, 220);
    overview->setScaledContents(true);
    grid->addWidget(overview, 0, 1);
    grid->addWidget(gesture(this, QStringLiteral(":/move.PNG"), tr("move area") + QLatin1Char(':'),
                            tr("drag and drop the area")),
                    0, 2);
    grid->addWidget(gesture(this, QStringLiteral(":/delete.PNG"), tr("delete area") + QLatin1Char(':'),
                            tr("right mouse click inside the area ")),
                    1, 0);
    grid->addWidget(gesture(this, QStringLiteral(":/clear.PNG"), tr("clear region") + QLatin1Char(':'),
                            tr("shift  +  left mouse drag ")),
                    1, 1);
    grid->addWidget(gesture(this, QStringLiteral(":/resize.PNG"), tr("resize area") + QLatin1Char(':'),
                            tr("drag the area edge/corner")),
                    1, 2);
    layout->addLayout(grid);

    auto line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto exit = new QPushButton(tr("E&xit"), this);
    exit->setObjectName(QStringLiteral("exit_button"));
    // Alt+X is set as an explicit shortcut in addition to the "&x" mnemonic in the button text.
    exit->setShortcut(QKeySequence(tr("Alt+X")));
    layout->addWidget(exit, 0, Qt::AlignRight);
    // close() also ends a running exec(), which is how showHelpDialog runs this dialog.
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
}

#include "moc_helpdialog.cpp"
