#ifndef MILVOR2_CHECKMODULATEDFLASHDLG_H
#define MILVOR2_CHECKMODULATEDFLASHDLG_H

// Devices with active markers need a camera with modulated flash. After
// such devices were set up, checkAndExec asks the operator to switch it on
// for one camera that supports it, unless a camera already uses it. Reads
// that fail end the check (or skip the camera) without a message.

#include <QDialog>

class IOManager;

namespace Ui {
class CheckModulatedFlashDlgClass;
}

class CheckModulatedFlashDlg : public QDialog
{
    Q_OBJECT
public:
    CheckModulatedFlashDlg(QWidget *parent, IOManager *io);
    ~CheckModulatedFlashDlg() override;

    // 0 when nothing is to be asked or a check failed; otherwise the modal
    // result: 1 after Yes, 0 after No or closing.
    int checkAndExec();

private slots:
    void on_pushButton_yes_clicked();
    void on_pushButton_no_clicked();

private:
    void fillCameraList(int cameras);

    Ui::CheckModulatedFlashDlgClass *ui;
    IOManager *connection;
};

#endif
