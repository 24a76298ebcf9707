#ifndef MILVOR2_NEWCONFIGURATIONDLG_H
#define MILVOR2_NEWCONFIGURATIONDLG_H

// "New Configuration": a copy of the active configuration, or one with the
// controller's default values, under a new id made from the time. The
// commands after the creation act on the controller's active configuration,
// which the creation makes the new one; so they are sent only when the
// controller confirmed the creation.

#include <QDateTime>
#include <QDialog>

#include <functional>

class IOManager;
class QLineEdit;
class QPushButton;
class QRadioButton;

class NewConfigurationDlg : public QDialog
{
    Q_OBJECT
public:
    NewConfigurationDlg(IOManager *io, QWidget *parent);

    // The clock the new id is made from (tests).
    static void setClock(const std::function<QDateTime()> &now);

    // How long a clone may take on the controller.
    enum { CloneTimeoutMs = 11000 };

public slots:
    int update_and_exec();

private slots:
    void on_pushButton_create_clicked();

private:
    IOManager *m_io;
    QLineEdit *lineEdit_desc;
    QLineEdit *lineEdit_owner;
    QRadioButton *radioButton_clone;
    QRadioButton *radioButton_new;
    QPushButton *pushButton_create;
    QPushButton *pushButton_2;
};

#endif
