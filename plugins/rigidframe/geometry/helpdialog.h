#ifndef MILVOR2_HELPDIALOG_H
#define MILVOR2_HELPDIALOG_H

#include <QDialog>

namespace Ui {
class HelpDialog;
}

// The mouse controls of the 3D views (panning, rotating, zooming), each with
// a picture. One dialog for both adjustment views; only the window title
// differs: an empty title gives "Body Adjustment Help".
class HelpDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HelpDialog(QWidget *parent = nullptr, const QString &title = QString());
    ~HelpDialog() override;

private:
    Ui::HelpDialog *ui;
};

#endif
