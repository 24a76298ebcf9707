#ifndef MILVOR2_AIRLINKDLG_H
#define MILVOR2_AIRLINKDLG_H

// What the controller knows about its OXA radio: channel and PAN ID, the
// transceivers and the radio devices. While open, with the radio available,
// it asks every second whether the devices changed and then reads
// everything again. In the details area the operator picks another channel;
// applying it waits until the controller reports a channel again.
//
// Everything runs in the GUI thread with synchronous commands.

#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <memory>

namespace Ui {
class AirlinkDlgClass;
}

struct BackendVersions;
class IOManager;
class QTableWidget;
class QTimer;

class AirlinkDlg : public QDialog
{
    Q_OBJECT

public:
    AirlinkDlg(IOManager *connection, QWidget *parent, const BackendVersions *versions);
    ~AirlinkDlg() override;

    QTimer *pollTimer() const { return m_pollTimer; }

public slots:
    int update_and_exec();

private slots:
    void on_btn_exit_clicked();
    void on_comboBox_channelNumber_currentIndexChanged(int index);
    void on_pushButton_apply_clicked();
    void on_pushButton_details_clicked();
    void onTimer();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public slots:
    void reject() override;

private:
    // The queries and texts in which the transceiver table differs from the
    // device table.
    struct UnitTable;

    bool protocolAtLeast(int major, int minor) const;
    void report(const QString &text);
    bool readRadioAvailability();
    bool isConfigLocked();
    void fillChannelChoices();
    void showRadioInfo();
    void fillTable(const UnitTable &kind);
    void fillTransceiverTable();
    void fillDeviceTable();
    void setColumnWidths(QTableWidget *table, const QList<double> &fractions);
    void setTransceiverWidths();
    void setDeviceWidths();

    std::unique_ptr<Ui::AirlinkDlgClass> ui;
    IOManager *m_io;
    const BackendVersions *m_versions;
    QPointer<QWidget> m_parentWindow;
    QTimer *m_pollTimer;
    bool radioAvailable = false;
    bool locked = false;
    QIcon lockIcon;
};

#endif
