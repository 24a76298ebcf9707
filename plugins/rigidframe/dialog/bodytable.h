#ifndef MILVOR2_BODYTABLE_H
#define MILVOR2_BODYTABLE_H

#include "abcbody.h"

#include <QTableWidget>
#include <QWidget>

class QLabel;
class QMenu;
class QVBoxLayout;

// A read-only table that ignores ordinary presses and opens its context menu
// on a right press.
class OxaTableWidget02 : public QTableWidget
{
    Q_OBJECT
public:
    explicit OxaTableWidget02(QWidget *parent = nullptr);
    void setContextMenu(QMenu *menu) { m_menu = menu; }

public slots:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QMenu *m_menu = nullptr;   // not owned; none: a right press does nothing
};

// The data view of the body adjustment: the markers in the body's frame and,
// when any has one, their emissions.
class BodyTable : public QWidget
{
    Q_OBJECT
public:
    explicit BodyTable(QWidget *parent = nullptr);

    void setContextMenu(QMenu *menu);
    void setColumnWidths();
    void clear();
    void setData(const QList<MarkerInfo> &markers);
    void setData(int id, const QVector<bsVector> &positions, const QVector<abcBody::Emission> &emissions);

    OxaTableWidget02 *dataTable() const { return tableWidget_data; }
    OxaTableWidget02 *emissionTable() const { return tableWidget_emissions; }
    QLabel *emissionLabel() const { return label_emissions; }

public slots:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QVBoxLayout *verticalLayout;
    OxaTableWidget02 *tableWidget_data;
    QLabel *label;
    QLabel *label_emissions;
    OxaTableWidget02 *tableWidget_emissions;
    QMenu *m_menu = nullptr;
};

#endif
