/*
 * Creates a configuration on the controller. The id comes from the current time or the replaceable
 * clock; the new configuration is cloned from the active one or made with default values. Only
 * after the controller answers exactly "milvor2 ok" are the password cleared and owner and
 * description set, and the change is announced to the global event target last.
 */
#include "newconfigurationdlg.h"

#include "configurationinput.h"
#include "configurationlistentry.h"
#include "iomanager.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace {
// Shared by all instances; while empty the system clock is used.
std::function<QDateTime()> s_now;
}

void NewConfigurationDlg::setClock(const std::function<QDateTime()> &now)
{
    s_now = now;
}

NewConfigurationDlg::NewConfigurationDlg(IOManager *io, QWidget *parent) : QDialog(parent), m_io(io)
{
    setObjectName(QStringLiteral("NewConfigurationDialog"));
    setWindowTitle(tr("New Configuration"));
    setWhatsThis(tr("Create new configuration"));
    setFixedSize(380, 170);

    lineEdit_desc = new QLineEdit(this);
    lineEdit_desc->setObjectName(QStringLiteral("lineEdit_desc"));
    lineEdit_desc->setWhatsThis(tr("Input the description of the configuration"));
    lineEdit_owner = new QLineEdit(this);
    lineEdit_owner->setObjectName(QStringLiteral("lineEdit_owner"));
    lineEdit_owner->setWhatsThis(tr("Input the owner of the configuraton"));
    radioButton_clone = new QRadioButton(tr("clo&ne current configuration"), this);
    radioButton_clone->setObjectName(QStringLiteral("radioButton_clone"));
    radioButton_clone->setWhatsThis(tr("Clone current configuration or create a new one"));
    radioButton_clone->setChecked(true);
    radioButton_new = new QRadioButton(tr("create with &default values"), this);
    radioButton_new->setObjectName(QStringLiteral("radioButton_new"));
    radioButton_new->setWhatsThis(tr("Clone current configuration or create a new one"));
    pushButton_create = new QPushButton(tr("&Create"), this);
    pushButton_create->setObjectName(QStringLiteral("pushButton_create"));
    pushButton_create->setWhatsThis(tr("Create configuration and close"));
    // Enter creates, and Cancel is kept from becoming the default button on focus.
    pushButton_create->setDefault(true);
    pushButton_2 = new QPushButton(tr("Cancel"), this);
    pushButton_2->setObjectName(QStringLiteral("pushButton_2"));
    pushButton_2->setWhatsThis(tr("Close without creating a configuration"));
    pushButton_2->setAutoDefault(false);

    // One validator serves both fields and is owned by the dialog; it keeps double quotes, which
    // wrap the values sent below, out of the text.
    QValidator *validator = ConfigurationInput::newTextValidator(this);
    ConfigurationInput::restrictField(lineEdit_desc, validator, ConfigurationInput::MaxTextLength);
    ConfigurationInput::restrictField(lineEdit_owner, validator, ConfigurationInput::MaxTextLength);

    auto *form = new QFormLayout;
    QLabel *descLabel = new QLabel(tr("de&scription"), this);
    descLabel->setBuddy(lineEdit_desc);
    QLabel *ownerLabel = new QLabel(tr("&owner"), this);
    ownerLabel->setBuddy(lineEdit_owner);
    form->addRow(descLabel, lineEdit_desc);
    form->addRow(ownerLabel, lineEdit_owner);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pushButton_create);
    buttons->addWidget(pushButton_2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(radioButton_clone);
    layout->addWidget(radioButton_new);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // Cancel is wired by hand; Create reaches on_pushButton_create_clicked through
    // connectSlotsByName and its object name.
    connect(pushButton_2, &QPushButton::clicked, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
    // As high as the fields and choices need with the font in use.
    setFixedHeight(qMax(height(), layout->minimumSize().height()));
}

int NewConfigurationDlg::update_and_exec()
{
    return exec();
}

void NewConfigurationDlg::on_pushButton_create_clicked()
{
    // Only the description is required; an empty owner is sent as empty quoted text.
    if (lineEdit_desc->text().isEmpty()) {
        QMessageBox::warning(this, tr("Warning"), tr("Please enter a configuration description."), QMessageBox::Ok);
        return;
    }
    setCursor(Qt::WaitCursor);
    char active[IOManager::TextSize] = {0};
    // Read before the id is made; its result is not checked, and the buffer starts zeroed.
    m_io->getString(active, "config active_config");
    // mid drops as many leading characters as "config" has, and both commands put "config" back in
    // front of the rest.
    const QByteArray id =
        configurationIdAt(s_now ? s_now() : QDateTime::currentDateTime()).toLatin1().mid(int(std::strlen("config")));

    char reply[IOManager::TextSize] = {0};
    int result;
    if (radioButton_clone->isChecked()) {
        // Only cloning is prepared, with CloneTimeoutMs; the preparation's result is not checked.
        m_io->prepareNextCommand(false, CloneTimeoutMs, true);
        result = m_io->sendCommand(reply, "milvor2 config clone_config config%s %s", id.constData(), active);
    } else {
        result = m_io->sendCommand(reply, "milvor2 config new_config config%s", id.constData());
    }
    // A nonzero result or any reply other than exactly "milvor2 ok" stops before the sets, with
    // the cursor restored first.
    if (result != 0 || std::strcmp(reply, "milvor2 ok") != 0) {
        // The sets below would change whatever configuration is active.
        unsetCursor();
        QMessageBox::warning(this, tr("Warning"), tr("The configuration could not be created."), QMessageBox::Ok);
        return;
    }
    // The three sets run in this order and none of their results is checked; they only follow a
    // confirmed create.
    m_io->setParameter("config new_password none");
    const QByteArray owner = lineEdit_owner->text().toLatin1();
    const QByteArray description = lineEdit_desc->text().toLatin1();
    m_io->setParameter("config owner \"%s\" ", owner.constData());
    m_io->setParameter("config desc \"%s\" ", description.constData());
    unsetCursor();
    // accept ends the dialog's loop only after this slot returns, so the announcement goes out
    // before update_and_exec returns Accepted.
    accept();
    ConfigurationInput::announceChange(m_io);
}

#include "moc_newconfigurationdlg.cpp"
