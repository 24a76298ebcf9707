#ifndef MILVOR2_FILTERHELP_H
#define MILVOR2_FILTERHELP_H

#include <QDialog>

namespace Ui {
class FilterHelpClass;
}

// What strength, prediction and the filter modes mean; shown from the
// filter dialog's Help button.
class FilterHelp : public QDialog
{
    Q_OBJECT
public:
    explicit FilterHelp(QWidget *parent = nullptr);
    ~FilterHelp() override;

private:
    Ui::FilterHelpClass *ui;
};

#endif
