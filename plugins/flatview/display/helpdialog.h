#ifndef MILVOR2_HELPDIALOG_H
#define MILVOR2_HELPDIALOG_H

#include <QDialog>

// The help page of the reflex suppression area edit mode: one picture and
// caption per mouse gesture around an overview. Fixed size; E&xit or Alt+X
// closes it.
class HelpDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HelpDialog(QWidget *parent = nullptr);
};

#endif
