#include "helpdialog.h"
#include "ui_helpdialog.h"

// The pictures live in this static library; its resources must be
// registered by hand, outside any namespace.
static void registerHelpPictures()
{
    Q_INIT_RESOURCE(helppictures);
}

HelpDialog::HelpDialog(QWidget *parent, const QString &title)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), ui(new Ui::HelpDialog)
{
    registerHelpPictures();
    ui->setupUi(this);
    setWindowTitle(title.isEmpty() ? tr("Body Adjustment Help") : title);
    for (QLabel *picture : {ui->picture_panning, ui->picture_rotation, ui->picture_zooming})
        picture->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    connect(ui->exit_button, &QPushButton::clicked, this, &QDialog::close);
}

HelpDialog::~HelpDialog()
{
    delete ui;
}

#include "moc_helpdialog.cpp"
