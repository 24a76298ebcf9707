/*
 * Three modal dialogs, each working on one configuration: editing its owner and description,
 * locking it with a new password, and unlocking it. Each is filled from the controller by
 * update_and_exec(id) and then shown with exec. The OK handler checks the input, sends the
 * commands through IOManager and announces the change. It accepts only once the step it checks has
 * gone through; otherwise it warns and the dialog stays open. The free helpers build fields,
 * buttons, rows and the common OK/Cancel layout, and they show warnings.
 */
#include "configeditdlgs.h"

#include "busnames.h"
#include "configurationinput.h"
#include "iomanager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

// The out-of-class definition of the static constexpr array, needed before C++17 because it is
// odr-used when passed to QLatin1String below.
constexpr char UnlockConfigDlg::SuperPasswordReset[];

namespace {

QLineEdit *newField(QWidget *parent, const char *name, const QString &help)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setWhatsThis(help);
    return field;
}

// The height is fixed at 22; the width follows the layout.
QPushButton *newButton(QWidget *parent, const char *name, const QString &text, const QString &help)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setWhatsThis(help);
    button->setFixedHeight(22);
    return button;
}

// Fields above a line, OK and Cancel below; Enter presses OK.
void layOut(QDialog *dialog, QLayout *inputs, QPushButton *ok, QPushButton *cancel)
{
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    auto *line = new QFrame(dialog);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(inputs);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(buttons);
    // Only Cancel is wired here. OK reaches on_pushButton_ok_clicked through connectSlotsByName,
    // so its object name must stay "pushButton_ok".
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void addRow(QFormLayout *form, QWidget *parent, const QString &label, QLineEdit *field)
{
    auto *text = new QLabel(label, parent);
    // The buddy makes the label's & mnemonic move focus to the field.
    text->setBuddy(field);
    form->addRow(text, field);
}

void warn(const QString &text)
{
    // A free function has no tr, so the text is translated in the "ConfigurationDialogs" context.
    // A null parent centres the box without tying it to a dialog.
    QMessageBox::warning(nullptr, QCoreApplication::translate("ConfigurationDialogs", "Warning"), text,
                         QMessageBox::Ok);
}

// Returns the controller's text as it arrives, without the withoutQuotes step the edit dialog
// applies.
QString descriptionOf(IOManager *io, const QString &id)
{
    char description[IOManager::TextSize] = {0};
    io->getString(description, "config desc_of_config %s", id.toLatin1().constData());
    return QString::fromLatin1(description);
}

}

EditConfigDlg::EditConfigDlg(IOManager *io, QWidget *parent)
    : QDialog(parent), m_io(io), m_validator(ConfigurationInput::newTextValidator(this))
{
    setObjectName(QStringLiteral("EditConfigDialog"));
    setWindowTitle(tr("Edit Configuration"));
    setWhatsThis(tr("Edit selected configuration"));
    setFixedSize(380, 169);
    lineEdit_desc = newField(this, "lineEdit_desc", tr("Edit the description of the configuration"));
    lineEdit_owner = newField(this, "lineEdit_owner", tr("Edit the owner of the configuration"));
    lineEdit_configId = newField(this, "lineEdit_configId", tr("Config ID of the configuration"));
    // The id is shown for reference only; the edit commands act on the active configuration.
    lineEdit_configId->setReadOnly(true);
    ConfigurationInput::restrictField(lineEdit_desc, m_validator, ConfigurationInput::MaxTextLength);
    ConfigurationInput::restrictField(lineEdit_owner, m_validator, ConfigurationInput::MaxTextLength);
    pushButton_ok = newButton(this, "pushButton_ok", tr("OK"), tr("Accept changes and close"));
    pushButton_2 = newButton(this, "pushButton_2", tr("Cancel"), tr("Discard changes and close"));
    auto *form = new QFormLayout;
    addRow(form, this, tr("&description"), lineEdit_desc);
    addRow(form, this, tr("&owner"), lineEdit_owner);
    addRow(form, this, tr("&ID"), lineEdit_configId);
    layOut(this, form, pushButton_ok, pushButton_2);
    // Runs after every child has its object name; otherwise the on_..._clicked slots would not
    // connect.
    QMetaObject::connectSlotsByName(this);
}

// Reads owner and description fresh from the controller on each call, so the fields never show
// stale texts.
int EditConfigDlg::update_and_exec(QString config_id)
{
    m_configId = config_id;
    const QByteArray id = config_id.toLatin1();
    char owner[IOManager::TextSize] = {0};
    char description[IOManager::TextSize] = {0};
    m_io->getString(owner, "config owner_of_config %s", id.constData());
    m_io->getString(description, "config desc_of_config %s", id.constData());
    lineEdit_owner->setText(ConfigurationInput::withoutQuotes(owner));
    lineEdit_desc->setText(ConfigurationInput::withoutQuotes(description));
    lineEdit_configId->setText(config_id);
    return exec();
}

void EditConfigDlg::on_pushButton_ok_clicked()
{
    // Only the description is required; an empty owner is sent as "".
    if (lineEdit_desc->text().isEmpty()) {
        warn(tr("Configuration description must not be empty."));
        return;
    }
    // Owner and description go to the active configuration: without the
    // activation they would land in another one.
    if (m_io->setParameter("config active_config %s", m_configId.toLatin1().constData()) != 0) {
        warn(tr("The configuration could not be activated."));
        return;
    }
    const QByteArray owner = lineEdit_owner->text().toLatin1();
    const QByteArray description = lineEdit_desc->text().toLatin1();
    // Neither result is checked; the dialog accepts once the activation has succeeded.
    m_io->setParameter("config owner \"%s\"", owner.constData());
    m_io->setParameter("config desc \"%s\"", description.constData());
    ConfigurationInput::announceChange(m_io);
    accept();
}

LockConfigDlg::LockConfigDlg(IOManager *io, QWidget *parent)
    : QDialog(parent), m_io(io), m_validator(ConfigurationInput::newTextValidator(this))
{
    setObjectName(QStringLiteral("LockConfigurationDialog"));
    setWindowTitle(tr("Lock configuration dialog"));
    setWhatsThis(tr("Lock configuration dialog"));
    // FixedHeight is the lower limit; update_and_exec may fix a taller height for a wrapped
    // description.
    setFixedSize(350, FixedHeight);
    label_configuration = new QLabel(this);
    label_configuration->setObjectName(QStringLiteral("label_configuration"));
    // A long description goes on over more lines, not off the dialog.
    label_configuration->setWordWrap(true);
    lineEdit_new_password =
        newField(this, "lineEdit_new_password", tr("Input a new password for the configuration"));
    lineEdit_new_password_repeat =
        newField(this, "lineEdit_new_password_repeat", tr("Repeat the new password of the configuraton"));
    for (QLineEdit *field : {lineEdit_new_password, lineEdit_new_password_repeat}) {
        field->setEchoMode(QLineEdit::Password);
        // Restricted by the shared validator, without the MaxTextLength limit the edit fields use.
        ConfigurationInput::restrictField(field, m_validator);
    }
    pushButton_ok = newButton(this, "pushButton_ok", tr("OK"), tr("Create the new password and lock the configuration"));
    pushButton_cancel = newButton(this, "pushButton_cancel", tr("Cancel"), tr("Close without creating password"));
    auto *form = new QFormLayout;
    form->addRow(label_configuration);
    addRow(form, this, tr("new password:"), lineEdit_new_password);
    addRow(form, this, tr("new password repeat:"), lineEdit_new_password_repeat);
    layOut(this, form, pushButton_ok, pushButton_cancel);
    QMetaObject::connectSlotsByName(this);
}

int LockConfigDlg::update_and_exec(QString config_id)
{
    m_configId = config_id;
    label_configuration->setText(QStringLiteral("set password for configuration %1:").arg(descriptionOf(m_io, config_id)));
    // As wide as ever; as high as the wrapped text needs.
    if (layout() && layout()->hasHeightForWidth())
        setFixedHeight(qMax(FixedHeight, layout()->totalHeightForWidth(width())));
    return exec();
}

void LockConfigDlg::on_pushButton_ok_clicked()
{
    const QString password = lineEdit_new_password->text();
    // Both fields must be filled and equal before anything is sent.
    if (password.isEmpty() || lineEdit_new_password_repeat->text().isEmpty()) {
        warn(tr("Password must not be empty."));
        return;
    }
    if (password != lineEdit_new_password_repeat->text()) {
        warn(tr("The entered passwords do not match."));
        return;
    }
    // Non-zero means failure; the dialog stays open with its fields kept.
    if (ConfigurationInput::setPasswordQuietly(m_io, "config new_password", password) != 0) {
        // Quiet, so the connection showed nothing; this text names no password.
        warn(tr("The configuration could not be locked."));
        return;
    }
    ConfigurationInput::announceChange(m_io);
    accept();
}

UnlockConfigDlg::UnlockConfigDlg(IOManager *io, QWidget *parent)
    : QDialog(parent), m_io(io), m_validator(ConfigurationInput::newTextValidator(this))
{
    setObjectName(QStringLiteral("UnlockConfigurationDialog"));
    setWindowTitle(tr("Unlock Configuration"));
    setWhatsThis(tr("Unlock configuration dialog"));
    // The height lies between MinimumHeight and MaximumHeight, and the width can grow from 410 up
    // to 4000.
    resize(410, MaximumHeight);
    setMinimumSize(410, MinimumHeight);
    setMaximumSize(4000, MaximumHeight);
    label_configuration = new QLabel(this);
    label_configuration->setObjectName(QStringLiteral("label_configuration"));
    // A long description goes on over more lines, not off the dialog.
    label_configuration->setWordWrap(true);
    lineEdit_password = newField(this, "lineEdit_password", tr("Input the password for the configuration"));
    lineEdit_password->setEchoMode(QLineEdit::Password);
    lineEdit_password->setFixedHeight(22);
    ConfigurationInput::restrictField(lineEdit_password, m_validator);
    checkBox_use_super_password = new QCheckBox(tr("super password"), this);
    checkBox_use_super_password->setObjectName(QStringLiteral("checkBox_use_super_password"));
    checkBox_use_super_password->setWhatsThis(tr("Use super password to unlock the configuration"));
    pushButton_ok = newButton(this, "pushButton_ok", tr("OK"),
                              tr("Unlock the configuration using the given password and close the dialog"));
    pushButton_cancel = newButton(this, "pushButton_cancel", tr("Cancel"), tr("Close the dialog"));
    auto *form = new QFormLayout;
    form->addRow(label_configuration);
    addRow(form, this, tr("password:"), lineEdit_password);
    form->addRow(checkBox_use_super_password);
    layOut(this, form, pushButton_ok, pushButton_cancel);
    QMetaObject::connectSlotsByName(this);
}

int UnlockConfigDlg::update_and_exec(QString config_id)
{
    m_configId = config_id;
    label_configuration->setText(QStringLiteral("unlock configuration %1:").arg(descriptionOf(m_io, config_id)));
    // As high as the wrapped text needs at the width it opens with.
    if (layout() && layout()->hasHeightForWidth()) {
        const int needed = layout()->totalHeightForWidth(width());
        // Both limits are raised to the wrapped text's height, so neither the minimum nor the
        // maximum can cut the label off.
        setMinimumHeight(qMax(MinimumHeight, needed));
        setMaximumHeight(qMax(MaximumHeight, needed));
        resize(width(), qMax(height(), needed));
    }
    return exec();
}

void UnlockConfigDlg::on_pushButton_ok_clicked()
{
    const QString password = lineEdit_password->text();
    if (password.isEmpty()) {
        warn(tr("Please enter the password for this configuration."));
        return;
    }
    const bool super = checkBox_use_super_password->isChecked();
    // This result is not checked; whether the password was right is judged below from
    // is_changeable.
    ConfigurationInput::setPasswordQuietly(m_io, super ? "config super_password" : "config password", password);
    // Whatever happens next, a super password given does not stay in force.
    const auto revokeSuperPassword = [&] {
        if (super)
            ConfigurationInput::setPasswordQuietly(m_io, "config super_password", QLatin1String(SuperPasswordReset));
    };

    char changeable[IOManager::TextSize] = {0};
    // When the query itself fails, a bus message is sent instead of a box, and the dialog stays
    // open.
    if (m_io->getString(changeable, "config is_changeable") != 0) {
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                          "configuration cannot be checked.");
        revokeSuperPassword();
        return;
    }
    // Any answer other than exactly "yes" counts as a wrong password. The field is cleared for a
    // new try.
    if (std::strcmp(changeable, "yes") != 0) {
        revokeSuperPassword();
        warn(super ? tr("The super password is invalid.") : tr("The password is invalid."));
        lineEdit_password->clear();
        lineEdit_password->setFocus();
        return;
    }
    // Reached only when is_changeable answered "yes" after the password was given.
    m_io->setParameter("config new_password none");
    ConfigurationInput::announceChange(m_io);
    // Revoked only after new_password has been sent, so the super password is still in force for
    // that command.
    revokeSuperPassword();
    accept();
}

#include "moc_configeditdlgs.cpp"
