#ifndef MILVOR2_SPACELEARNPORTDLG_H
#define MILVOR2_SPACELEARNPORTDLG_H

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

class IOManager;
class QResizeEvent;

namespace Ui {
class SpacelearnPortDlgClass;
}

// Copies the room calibration of the active configuration to configurations
// the operator selects: it keeps each camera's reply to "milvor2 get
// tracking room cNN" (which has the form of the set command), switches to
// each selected configuration, sends the replies back and switches back.
// Made for one opening.
class SpacelearnPortDlg : public QDialog
{
    Q_OBJECT
public:
    SpacelearnPortDlg(QWidget *parent, IOManager *io);
    ~SpacelearnPortDlg() override;

    int update_and_exec();

    // Column of the table.
    enum Column { ColumnId = 0, ColumnDescription, ColumnOwner, ColumnLocked, ColumnSelect };

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_tableWidget_configs_cellClicked(int row, int column);
    void on_pushButton_apply_clicked();
    void on_pushButton_exit_clicked();

private:
    void fill_config_table();
    bool read_room_calibration();
    void set_transfer_enabled(bool enabled);
    void update_apply_button();
    bool transfer_to(const QByteArray &id);
    QString description_of(const QString &id) const;
    void clear_selection();
    void sizeColumns();
    void report(const char *text);
    bool anySelected() const;

    Ui::SpacelearnPortDlgClass *ui;
    IOManager *m_io;
    QList<QByteArray> m_calibrationLines;
};

#endif
