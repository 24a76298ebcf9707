#ifndef MILVOR2_EXPORTSYSTEMINFORMATION_H
#define MILVOR2_EXPORTSYSTEMINFORMATION_H

// "Export System Information": lists the event logs of the connected
// controller found in the per-user folder, lets the operator choose them by
// hand or by a number of last days, estimates the size and writes the
// system information file (systeminformation.h).

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

class ExportConfiguration;
class IOManager;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;

class ExportSystemInformation : public QDialog
{
    Q_OBJECT
public:
    ExportSystemInformation(QWidget *parent, IOManager *io, ExportConfiguration *report);

    // Seams for tests: today's date, and the question before a large file
    // (true: go on). Empty functions restore the clock and the box.
    static void setToday(const std::function<QDate()> &today);
    static void setSizeQuestion(const std::function<bool(QWidget *parent)> &ask);

    int update_and_exec();

    // The part of update_and_exec before the dialog shows.
    void prepare();
    double estimatedSize() const;
    QString outputPath() const { return m_outputPath; }

private slots:
    void on_spinBox_valueChanged(int value);
    void on_horizontalSlider_valueChanged(int value);
    void on_tableWidget_itemSelectionChanged();
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clear_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_exit_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum Column { FileColumn, VersionColumn, SizeColumn, PathColumn, BytesColumn, DateColumn, ColumnCount };
    void buildForm();
    void initLogTable();
    void refreshLogTable();
    void setDayRange();
    void selectLastDays();
    void selectionToDays();
    void updateSizeLabel();
    bool isRowSelected(int row) const;
    QDate today() const;

    QTableWidget *tableWidget;
    QPushButton *pushButton_selectAll;
    QPushButton *pushButton_clear;
    QLabel *label_sumByte;
    QSlider *horizontalSlider;
    QSpinBox *spinBox;
    QLabel *label_status;
    QProgressBar *progressBar;
    QPushButton *pushButton_save;
    QPushButton *pushButton_exit;

    IOManager *m_io;
    QString m_outputPath;
    QString m_userDataFolder;
    ExportConfiguration *m_report;
    bool m_reactToChanges = true;
};

#endif
