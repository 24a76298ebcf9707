#ifndef MILVOR2_SETAXISDIALOG_H
#define MILVOR2_SETAXISDIALOG_H

#include "abcobjects.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// Asks which body axis the two selected markers define (from the white to
// the grey marker) and which axis keeps its direction; the third follows.
class SetAxisDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SetAxisDialog(QWidget *parent = nullptr);

    QComboBox *axisToSetComboBox;
    QComboBox *axisToPreserveComboBox;
    QComboBox *axisToCalculateComboBox;
    QPushButton *pushButton_ok;
    QPushButton *pushButton_cancel;

signals:
    void setAxis(abcAxis axisToSet, abcAxis axisToKeep);

public slots:
    void onAxisToSetChoice(int index);
    void onAxisToPreserveChoice(int index);
    void validateSetAxis();
};

#endif
