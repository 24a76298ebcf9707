#ifndef MILVOR2_HELPCOMMANDLINE_H
#define MILVOR2_HELPCOMMANDLINE_H

#include <QDialog>

namespace Ui {
class HelpCommandLineClass;
}

// The list of command line options, shown instead of the program when a
// help option is given.
class HelpCommandLine : public QDialog
{
    Q_OBJECT
public:
    explicit HelpCommandLine(QWidget *parent = nullptr);
    ~HelpCommandLine() override;

    // The rich text of the dialog's label.
    static QString helpText();

private slots:
    void on_pushButton_exit_clicked();

private:
    Ui::HelpCommandLineClass *ui;
};

#endif
