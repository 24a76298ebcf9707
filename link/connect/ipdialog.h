#ifndef MILVOR2_IPDIALOG_H
#define MILVOR2_IPDIALOG_H

// The connect dialog: tests, before any connection exists, whether the
// controller named by the preferences or the command line answers over UDP
// and grants access, showing each step in its status text; the operator then
// confirms with Connect, chooses another controller or wakes a sleeping one.
// The same object serves starts without interaction: try_connect runs with
// the dialog hidden too, and try_connect_2 is a silent test.
//
// try_connect:   0 tested successfully; 1 no connection, no access or the
//                controller changed; -1 host name not answered after access
//                was granted; -14 no UDP socket.
// try_connect_2: 0 answers and grants full access; 1 host name not answered
//                but a MAC address is known, or access refused and its holder
//                not answered; 2 access refused, holder answered; -1 no UDP
//                socket; -2 host name / -3 address text not resolvable; -4
//                host name not answered, no MAC known; -5 version / -6 access
//                not answered.

#include "controllerport.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;
class QTextEdit;
class TrackboxSelection;
struct SockioSocket;

class IpDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint16_t DefaultPort = ControllerPort;

    explicit IpDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~IpDialog() override;

    // Presets; the port arguments are not used.
    void presetTrackbox(const QString &hostName, uint16_t port = DefaultPort);
    void presetTrackboxIp(const QString &address, uint16_t port = DefaultPort);
    void presetTrackboxMac(const QString &mac, uint16_t port = DefaultPort);
    // Options of the selection dialog; range 1 = specific controller, else scan.
    void setFixHostnameOrIp(const QString &text);
    void setFixSubnet(const QString &subnet);
    void setNetRange(int range);
    void setCascaded(bool cascaded);

    // Shows the dialog, starts the test 10 ms later and runs it modally:
    // 1 accepted, 0 rejected.
    int execAndConnect();

    // Read-back.
    QString trackbox() const { return m_trackbox; }
    QString trackboxIpPreset() const { return m_trackboxIpPreset; }
    QString trackboxMac() const { return m_trackboxMac; }
    uint16_t port() const { return m_port; }
    uint32_t controllerIp() const { return m_controllerIp; }
    bool usePresets() const { return m_usePresets; }
    bool woken() const { return m_woken; }
    bool cascaded() const { return m_cascaded; }
    // Dotted text of ip, or of the tested controller's address when ip is 0.
    QString trackboxIpText(uint32_t ip = 0) const;
    QString fixHostnameOrIp() const;
    QString fixSubnet() const;
    int netRangeSpecific() const;

    // The fifth blank-separated word of a protocol_version answer, letters
    // ignored, is at least major.minor.
    static bool protocolAtLeast(const QByteArray &answer, int major, int minor);

public slots:
    int try_connect();
    int try_connect_2();
    // Wake-on-LAN wait whose retries run try_connect_2 (start without dialog).
    void doWakeOnLan();
    // The same from the Wake On LAN button, retrying with try_connect.
    void on_pushButton_wol_clicked();
    void on_pushButton_other_clicked();

    // Fed by the selection dialog, in this order.
    void setTrackbox(const QString &hostName);
    void setTrackboxPort(uint port);
    void setTrackboxIp(uint ip);
    void setTrackboxMac(const QString &mac);

signals:
    void sig_connect_successful();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    enum class Report { StatusText, Silent };

    void buildForm();
    void runWakeOnLan(bool interactive);
    bool queryUdp(SockioSocket *socket, uint32_t ip, const QByteArray &command, const QByteArray &prefix,
                  QByteArray *value, Report report);
    bool askSystem(SockioSocket *socket, uint32_t ip, const char *parameter, QByteArray *value, Report report);
    void appendStatus(const QString &text);
    void addStatus(const QString &text);
    void followStatusEnd();
    void pause();
    static QString dotted(uint32_t ip);

    QString m_trackbox;
    QString m_trackboxIpPreset;
    QString m_trackboxMac;
    uint16_t m_port = DefaultPort;
    uint32_t m_controllerIp = 0;
    bool m_usePresets = true;
    bool m_woken = false;
    bool m_cascaded = false;
    TrackboxSelection *m_selection = nullptr;

    QLabel *label = nullptr;
    QLabel *label_title = nullptr;
    QLabel *label_copyright = nullptr;
    QTextEdit *textEdit = nullptr;
    QLabel *label_lumacam = nullptr;
    QLabel *label_trackbox = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_4 = nullptr;
    QPushButton *pushButton_wol = nullptr;
    QPushButton *pushButton_connect = nullptr;
    QPushButton *pushButton_other = nullptr;
    QPushButton *pushButton_exit = nullptr;
};

#endif
