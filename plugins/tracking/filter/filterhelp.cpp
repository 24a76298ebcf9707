/*
 * Builds the help page's widgets from its form and frees them again.
 */
#include "filterhelp.h"

#include "ui_filterhelp.h"

FilterHelp::FilterHelp(QWidget *parent) : QDialog(parent), ui(new Ui::FilterHelpClass)
{
    ui->setupUi(this);
}

FilterHelp::~FilterHelp()
{
    delete ui;
}

#include "moc_filterhelp.cpp"
