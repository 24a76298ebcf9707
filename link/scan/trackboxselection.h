#ifndef MILVOR2_TRACKBOXSELECTION_H
#define MILVOR2_TRACKBOXSELECTION_H

// Lets the operator choose the controller to connect to: the controllers that
// answer a scan (all local networks or one subnet) or the one controller named
// by host name or address. Choosing a row emits the trackbox_changed* signals,
// in the order declared, and accepts the dialog.

#include "trackboxscanner.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TrackboxSelection : public QDialog
{
    Q_OBJECT
public:
    explicit TrackboxSelection(QWidget *parent = nullptr);
    ~TrackboxSelection() override;

    // Options kept by the connect dialog in its preferences.
    QString fixHostnameOrIp() const;             // text of the host field
    void setFixHostnameOrIp(const QString &text);
    QString fixSubnet() const;                   // data of the current subnet entry
    // Fills the subnet list when it is empty, then selects (or appends) subnet.
    void setFixSubnet(const QString &subnet);
    bool netRangeSpecific() const;               // specific-controller option checked
    // 1 checks the specific-controller option, any other value the scan.
    void setNetRange(int range);

    // Address of a dotted text (parts that are not numbers count as 0);
    // 0 when a part is 256 or more, and for "(all subnets)".
    static uint32_t ipFromText(const QString &text);
    // Exactly four dot-separated decimal parts 0..255 (white space collapsed).
    static bool isDottedQuad(const QString &text);
    // The fourth dot-separated part lies in 1..254.
    static bool lastOctetValid(const QString &text);

signals:
    void trackbox_changed(QString hostName);
    void trackbox_changed_port(uint port);
    void trackbox_changed_ip(uint ip);
    void trackbox_changed_mac(QString mac);

public slots:
    // Prepares and runs the dialog modally; 1 when a controller was chosen.
    int update_and_exec();
    // Refreshes the list; returns 0.
    int on_pushButton_update_clicked();

    void on_pushButton_connect_clicked();
    void on_tableWidget_doubleClicked(const QModelIndex &index);
    void on_pushButton_exit_clicked();
    void on_tableWidget_itemSelectionChanged();
    void onHeaderClicked(int column);
    void on_rb_specificMox_toggled(bool checked);
    void on_txt_fixHostnameOrIp_editingFinished();
    void on_cb_fixSubnet_currentIndexChanged(int index);

private:
    enum Column {
        ColName = 0, ColSerial, ColAccess, ColVersion, ColIpNumerical, ColIp, ColPort, ColCascaded, ColMac,
        ColumnCount
    };

    void buildForm();
    void fillSubnetList();
    void selectSubnet(const QString &text);
    QList<ScannedController> querySpecificController();
    void chooseRow(int row);
    QString cellText(int row, int column) const;

    QRadioButton *rb_specificMox = nullptr;
    QLabel *label_hostname_ip = nullptr;
    QLineEdit *txt_fixHostnameOrIp = nullptr;
    QRadioButton *rb_scan = nullptr;
    QLabel *label_fixSubnet = nullptr;
    QComboBox *cb_fixSubnet = nullptr;
    QTableWidget *tableWidget = nullptr;
    QPushButton *pushButton_update = nullptr;
    QPushButton *pushButton_connect = nullptr;
    QPushButton *pushButton_exit = nullptr;

    int m_sortColumn = 0;
    bool m_sortDescending = false;
    QStringList m_messages;
    QStringList m_columnTitles;
    bool m_refreshing = false;
    bool m_checkingHost = false;
};

#endif
