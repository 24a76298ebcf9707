#ifndef MILVOR2_TABLEWIDGET_H
#define MILVOR2_TABLEWIDGET_H

// The points measured with one vidavododiv odav: point ID, x, y, z and the
// distance to the previous point; empty rows that the next measurement
// fills, deletion, clearing and the export to a text file (the format is in
// probekittexts.h).

#include <QDialog>
#include <QDir>
#include <QList>
#include <QMutex>

class IOManager;
class QTableWidget;

class TableWidget : public QDialog
{
    Q_OBJECT
public:
    TableWidget(IOManager *connection, QDialog *owner);

    void setToolName(const QString &name) { toolName = name; }
    QString name() const { return toolName; }
    void setToolIndex(int index) { toolIndex = index; }
    int index() const { return toolIndex; }
    void setupHeaders();
    void fitColumnWidths();

    bool isEmpty() const;
    bool isSaved() const { return saved; }
    int currentRow() const;
    int rowCount() const;

    void addPoint(double x, double y, double z);
    void insertEmptyPoint();
    void deletePoint(bool renumber);
    void clearTable();
    bool saveTable();
    double distanceBetweenRows(int a, int b) const;

    QTableWidget *table() const { return tableWidget_data; }
    // The export's file dialog; tests answer it without a window.
    using FileNameQuestion = QString (*)(QWidget *parent, const QString &caption, const QString &proposal,
                                         const QString &filter);
    static void setFileNameQuestion(FileNameQuestion question);

signals:
    void new_row_seletion(int row);
    void escape_pressed();

public slots:
    void update_row_selection(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setDistanceText(int row, double distance);
    void renumber();
    QString text(int row, int column) const;

    IOManager *connection;
    QDialog *owner;
    QMutex mutex;
    QString toolName;
    int toolIndex = 0;
    bool saved = true;
    QList<bool> rowFlags;
    QDir lastDirectory;
    QTableWidget *tableWidget_data;
};

#endif
