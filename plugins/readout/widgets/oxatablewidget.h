#ifndef MILVOR2_OXATABLEWIDGET_H
#define MILVOR2_OXATABLEWIDGET_H

// A body table of the live data displays whose rows offer a "Filter"
// context action: it opens the 6DOF filter dialog for the row's body.
//
// The menu belongs to the cell of the last press, not to the cell under the
// context-menu event, and appears only on the filter column of a row whose
// flag is set, from protocol 1.12 on. After the dialog closes the table
// emits updateFilterActiveStatus(row) so that its owner can refresh that
// row's filter cell.

#include <QList>
#include <QTableWidget>

class IOManager;
class QAction;
class QMenu;
struct BackendVersions;

class OxaTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    // Table kinds and their filter columns.
    enum { StandardBodies = 0, HandHeldDevices = 1 };
    enum { StandardFilterColumn = 2, HandHeldFilterColumn = 22 };

    explicit OxaTableWidget(QWidget *parent = nullptr);

    void setBackendVersions(BackendVersions *versions) { backendVersions = versions; }
    void setIOManager(IOManager *io) { ioManager = io; }
    // One flag per row: the row may open the filter dialog. The owner keeps
    // the list alive as long as the table.
    void setRowFlags(QList<bool> *flags) { rowFlags = flags; }
    void setTableKind(int kind) { tableKind = kind; }
    // The first row is no body (the multiuser head row): body indices of
    // the rows below it are one less than their row.
    void setSkipFirstRow(bool skip) { skipFirstRow = skip; }

    QMenu *contextMenu() const { return menu; }
    QAction *filterMenuAction() const { return filterAction; }

signals:
    void updateFilterActiveStatus(int row);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void displayFilterDlg();
    void onCellPressed(int row, int column);

private:
    bool menuAllowed() const;
    bool filterAvailable() const;

    BackendVersions *backendVersions = nullptr;
    IOManager *ioManager = nullptr;
    QMenu *menu = nullptr;
    QAction *filterAction = nullptr;
    int pressedRow = 0;
    int pressedColumn = 0;
    int tableKind = StandardBodies;
    QList<bool> *rowFlags = nullptr;
    bool skipFirstRow = false;
};

#endif
