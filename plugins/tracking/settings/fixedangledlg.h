#ifndef MILVOR2_FIXEDANGLEDLG_H
#define MILVOR2_FIXEDANGLEDLG_H

// The fixed angles of the standard bodies: per body and rotation axis (rx,
// ry, rz) a switch and an angle from -20 to 20 degrees, kept by the
// controller in "standard fixed_angle bNN". Only calibrated bodies whose
// target type allows it can have them; the others show grey rows. OK sends
// every row, grey ones with every axis off at 0.

#include <QDialog>
#include <QList>
#include <QString>
#include <QTableWidget>

class IOManager;
struct BackendVersions;

namespace Ui {
class FixedAngleDlgClass;
}

// One standard body as read for the table.
struct FixedAngleEntry
{
    int number = 0;              // counted from 1
    QString name;                // double quotes removed
    bool editable = false;       // calibrated, and its target type allows fixed angles
    bool axisOn[3] = {false, false, false};
    float angle[3] = {0, 0, 0};  // degrees
};

// The table of bodies and angles; every angle the operator types is checked
// at once and rewritten with two decimals.
class AngleTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit AngleTableWidget(QWidget *parent = nullptr);
    void fill(const QList<FixedAngleEntry> &entries);
    // Spreads the table's width over the columns.
    void sizeColumns();

private:
    // The width beside the columns: frame and a vertical scroll bar.
    int reservedWidth() const;
    // What a column's title and cells need.
    int neededWidth(int column) const;

private slots:
    void click_cell(int row, int column);
    void changed_cell(int row, int column);
};

// A fixed page of explanations with two example pictures.
class HelpDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HelpDialog(QWidget *parent = nullptr);
};

class FixedAngleDlg : public QDialog
{
    Q_OBJECT
public:
    FixedAngleDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~FixedAngleDlg() override;

    AngleTableWidget *table() const { return angleTable; }

public slots:
    int update_and_exec();

private slots:
    void on_pushButton_cancel_clicked();
    void on_pushButton_ok_clicked();
    void on_pushButton_help_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<FixedAngleEntry> readEntries();

    IOManager *ioManager;
    BackendVersions *backendVersions;
    Ui::FixedAngleDlgClass *ui;
    AngleTableWidget *angleTable;
};

#endif
