#ifndef MILVOR2_CONFIGEDITDLGS_H
#define MILVOR2_CONFIGEDITDLGS_H

// The three small dialogs for one configuration: edit its description and
// owner, lock it with a password, unlock it with its password or the
// controller's super password. Each is built for one use; the
// configurations dialog enables them only where they apply.

#include <QDialog>
#include <QString>

class IOManager;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QValidator;

// Saving makes the edited configuration the active one, because owner and
// description can only be set on the active configuration.
class EditConfigDlg : public QDialog
{
    Q_OBJECT
public:
    EditConfigDlg(IOManager *io, QWidget *parent);

public slots:
    int update_and_exec(QString config_id);

private slots:
    void on_pushButton_ok_clicked();

private:
    IOManager *m_io;
    QString m_configId;
    QValidator *m_validator;
    QLineEdit *lineEdit_desc;
    QLineEdit *lineEdit_owner;
    QLineEdit *lineEdit_configId;
    QPushButton *pushButton_ok;
    QPushButton *pushButton_2;
};

// Locks the controller's active configuration; the id only names it.
class LockConfigDlg : public QDialog
{
    Q_OBJECT
public:
    LockConfigDlg(IOManager *io, QWidget *parent);

public slots:
    int update_and_exec(QString config_id);

private slots:
    void on_pushButton_ok_clicked();

private:
    static constexpr int FixedHeight = 180;
    IOManager *m_io;
    QString m_configId;
    QValidator *m_validator;
    QLabel *label_configuration;
    QLineEdit *lineEdit_new_password;
    QLineEdit *lineEdit_new_password_repeat;
    QPushButton *pushButton_ok;
    QPushButton *pushButton_cancel;
};

// Unlocks the controller's active configuration. Whether the password held
// is the controller's answer to "config is_changeable"; a super password
// given is taken back on every way out, so it never stays in force.
class UnlockConfigDlg : public QDialog
{
    Q_OBJECT
public:
    UnlockConfigDlg(IOManager *io, QWidget *parent);

    // Not a valid super password: sent to take a given one back.
    static constexpr char SuperPasswordReset[] = "x";

public slots:
    int update_and_exec(QString config_id);

private slots:
    void on_pushButton_ok_clicked();

private:
    static constexpr int MinimumHeight = 157;
    static constexpr int MaximumHeight = 173;
    IOManager *m_io;
    QString m_configId;
    QValidator *m_validator;
    QLabel *label_configuration;
    QLineEdit *lineEdit_password;
    QCheckBox *checkBox_use_super_password;
    QPushButton *pushButton_ok;
    QPushButton *pushButton_cancel;
};

#endif
