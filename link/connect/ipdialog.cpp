/*
 * Tests over UDP, before any connection exists, whether a controller answers and grants access.
 * Each test opens its own broadcast-capable socket and asks a series of "get system" questions:
 * version, access, host name and serial. Every step is written to a read-only status text that is
 * repainted at once, because the test blocks the event loop. try_connect reports each step and
 * switches buttons. try_connect_2 only returns codes and shows error boxes. The selection dialog
 * feeds a new choice back through queued slots. runWakeOnLan wraps either test in an
 * EndlessProgressDlg whose retries call it until a successful test emits sig_connect_successful.
 */
#include "ipdialog.h"

#include "connectseams.h"
#include "endlessprogressdlg.h"
#include "labelfit.h"
#include "socketholder.h"
#include "sockio.h"
#include "trackboxselection.h"
#include "udpquestion.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {

const int kVersionMajor = 2;
const int kVersionMinor = 14;
const int kVersionPatch = 1;
const char kBuildDate[] = "2018-07-24";

// Each question waits up to 100 ms to send and 500 ms for the answer, so one unanswered question
// blocks the GUI for about 0.6 s.
const uint32_t kQuestionSendWaitUs = 100 * 1000;
const uint32_t kAnswerWaitUs = 500 * 1000;
const int kMovePixels = 10;

// The socket of one test run; whatever path the test leaves by closes it.
int openTestSocket(SocketHolder &socket)
{
    // Port 0 with the any-port flag lets the system choose a local port; callers treat any nonzero
    // return as failure.
    return socket.openUdp(0, SOCKIO_UDP_BROADCAST | SOCKIO_UDP_ANY_PORT);
}

QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QString firstWord(const QByteArray &text)
{
    // Splits on spaces and skips empty parts, so leading blanks are ignored. Empty or blank text
    // yields an empty string through value(0).
    return latin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
}

uint32_t resolve(const QString &text)
{
    // Callers treat 0 as "not resolvable".
    return ConnectSeams::resolveHost(text.toLatin1());
}

}

IpDialog::IpDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    buildForm();
    label_title->setText(tr("v%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionPatch)
                         + tr(" - %1").arg(QLatin1String(kBuildDate)));

    // The creator's background picture shows through.
    const QString noBackground = QStringLiteral("background: none;");
    for (QWidget *widget : {static_cast<QWidget *>(label), static_cast<QWidget *>(label_title),
                            static_cast<QWidget *>(label_copyright), static_cast<QWidget *>(pushButton_wol),
                            static_cast<QWidget *>(pushButton_connect), static_cast<QWidget *>(pushButton_other),
                            static_cast<QWidget *>(pushButton_exit)})
        widget->setStyleSheet(noBackground);
    label_trackbox->setStyleSheet(QStringLiteral("border: none; background: none;"));
    // Tab runs from the status text through Connect, Other Controller and Exit; the Wake On LAN
    // button is left out of the chain.
    setTabOrder(textEdit, pushButton_connect);
    setTabOrder(pushButton_connect, pushButton_other);
    setTabOrder(pushButton_other, pushButton_exit);

    connect(pushButton_connect, &QPushButton::clicked, this, &QDialog::accept);
    connect(pushButton_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(pushButton_other, &QPushButton::clicked, this, &IpDialog::on_pushButton_other_clicked);
    connect(pushButton_wol, &QPushButton::clicked, this, &IpDialog::on_pushButton_wol_clicked);

    // Parented to this dialog, so it lives as long as the dialog does.
    m_selection = new TrackboxSelection(this);
    // Queued: the choice arrives after the selection's own handler has
    // returned, in the order host name, port, address, MAC.
    connect(m_selection, &TrackboxSelection::trackbox_changed, this, &IpDialog::setTrackbox, Qt::QueuedConnection);
    connect(m_selection, &TrackboxSelection::trackbox_changed_port, this, &IpDialog::setTrackboxPort,
            Qt::QueuedConnection);
    connect(m_selection, &TrackboxSelection::trackbox_changed_ip, this, &IpDialog::setTrackboxIp,
            Qt::QueuedConnection);
    connect(m_selection, &TrackboxSelection::trackbox_changed_mac, this, &IpDialog::setTrackboxMac,
            Qt::QueuedConnection);

    // Centred on the primary screen; when there is none, the dialog stays where Qt placed it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

IpDialog::~IpDialog() = default;

void IpDialog::buildForm()
{
    setObjectName(QStringLiteral("IpDialog"));
    setWindowTitle(tr("Connect Controller"));
    setFixedSize(550, 343);
    setSizeGripEnabled(false);

    label = new QLabel(QStringLiteral("Milvor2"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(20, 16, 300, 28);
    QFont titleFont = label->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    label->setFont(titleFont);

    label_title = new QLabel(this);
    label_title->setObjectName(QStringLiteral("label_title"));
    label_title->setGeometry(20, 46, 300, 18);

    textEdit = new QTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setGeometry(20, 150, 262, 100);
    textEdit->setFont(QFont(QStringLiteral("Sans Serif"), 8));
    textEdit->setFrameShape(QFrame::NoFrame);
    textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textEdit->setReadOnly(true);
    QPalette transparent = textEdit->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    textEdit->setPalette(transparent);

    label_lumacam = new QLabel(this);
    label_lumacam->setObjectName(QStringLiteral("label_lumacam"));
    label_lumacam->setGeometry(286, 150, 259, 13);

    label_trackbox = new QLabel(this);
    label_trackbox->setObjectName(QStringLiteral("label_trackbox"));
    label_trackbox->setGeometry(286, 166, 259, 13);
    label_trackbox->setWordWrap(true);

    label_2 = new QLabel(this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setGeometry(286, 182, 259, 13);
    label_3 = new QLabel(this);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setGeometry(286, 198, 259, 13);
    label_4 = new QLabel(this);
    label_4->setObjectName(QStringLiteral("label_4"));
    label_4->setGeometry(286, 214, 259, 13);

    // Wake On LAN and Connect share a place: never both are shown.
    pushButton_wol = new QPushButton(tr("&Wake On LAN"), this);
    pushButton_wol->setObjectName(QStringLiteral("pushButton_wol"));
    pushButton_wol->setGeometry(250, 280, 100, 22);
    // Shown only after a test in which the version question went unanswered and a MAC address is
    // known.
    pushButton_wol->hide();

    pushButton_connect = new QPushButton(tr("&Connect"), this);
    pushButton_connect->setObjectName(QStringLiteral("pushButton_connect"));
    pushButton_connect->setGeometry(250, 280, 100, 22);
    pushButton_connect->setDefault(true);
    // Enabled only by a test that reached the host-name and serial step.
    pushButton_connect->setEnabled(false);

    pushButton_other = new QPushButton(tr("&Other Controller"), this);
    pushButton_other->setObjectName(QStringLiteral("pushButton_other"));
    pushButton_other->setGeometry(356, 280, 120, 22);

    pushButton_exit = new QPushButton(tr("E&xit"), this);
    pushButton_exit->setObjectName(QStringLiteral("pushButton_exit"));
    pushButton_exit->setGeometry(482, 280, 50, 22);
    pushButton_exit->setMaximumWidth(50);

    label_copyright = new QLabel(tr("Copyright (c) 2018 oxa-motion. All rights reserved."), this);
    label_copyright->setObjectName(QStringLiteral("label_copyright"));
    label_copyright->setGeometry(20, 316, 510, 16);
}

// --- presets and read-back ---------------------------------------------------

void IpDialog::presetTrackbox(const QString &hostName, uint16_t)
{
    // The port argument is ignored here and in the other two presets; m_port changes only through
    // setTrackboxPort.
    m_trackbox = hostName;
}

void IpDialog::presetTrackboxIp(const QString &address, uint16_t)
{
    m_trackboxIpPreset = address;
}

void IpDialog::presetTrackboxMac(const QString &mac, uint16_t)
{
    m_trackboxMac = mac;
}

void IpDialog::setFixHostnameOrIp(const QString &text)
{
    m_selection->setFixHostnameOrIp(text);
}

void IpDialog::setFixSubnet(const QString &subnet)
{
    m_selection->setFixSubnet(subnet);
}

void IpDialog::setNetRange(int range)
{
    m_selection->setNetRange(range);
}

void IpDialog::setCascaded(bool cascaded)
{
    m_cascaded = cascaded;
}

QString IpDialog::trackboxIpText(uint32_t ip) const
{
    // Example: trackboxIpText() after a successful test gives the tested address, while
    // trackboxIpText(x) formats x. If no address was ever found, this formats 0.
    return dotted(ip != 0 ? ip : m_controllerIp);
}

QString IpDialog::fixHostnameOrIp() const
{
    return m_selection->fixHostnameOrIp();
}

QString IpDialog::fixSubnet() const
{
    return m_selection->fixSubnet();
}

int IpDialog::netRangeSpecific() const
{
    // Turns the selection's flag into 1 or 0, the range values setNetRange takes.
    return m_selection->netRangeSpecific() ? 1 : 0;
}

QString IpDialog::dotted(uint32_t ip)
{
    unsigned b1, b2, b3, b4;
    sockioSplitIp(&b1, &b2, &b3, &b4, ip);
    return QStringLiteral("%1.%2.%3.%4").arg(b1).arg(b2).arg(b3).arg(b4);
}

// --- running -------------------------------------------------------------------

int IpDialog::execAndConnect()
{
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(12);
    label->setFont(font);
    // The dialog is shown before exec, and the test starts 10 ms later from inside exec's event
    // loop, so the status text is visible while the blocking test runs.
    setWindowModality(Qt::ApplicationModal);
    raise();
    show();
    QTimer::singleShot(10, this, [this] { try_connect(); });
    return exec() == QDialog::Accepted ? 1 : 0;
}

void IpDialog::on_pushButton_other_clicked()
{
    // The choice is not read here; it arrives later through the queued setTrackbox* slots.
    m_selection->update_and_exec();
}

void IpDialog::setTrackbox(const QString &hostName)
{
    m_trackbox = hostName;
}

void IpDialog::setTrackboxPort(uint port)
{
    m_port = uint16_t(port);
}

void IpDialog::setTrackboxIp(uint ip)
{
    m_controllerIp = ip;
    // A choice from the selection replaces the presets. try_connect then skips the preset path and
    // tests m_controllerIp as it stands, and a fully successful test closes this dialog as
    // accepted.
    m_usePresets = false;
    if (try_connect() == 0)
        accept();
}

void IpDialog::setTrackboxMac(const QString &mac)
{
    m_trackboxMac = mac;
}

void IpDialog::doWakeOnLan()
{
    runWakeOnLan(false);
}

void IpDialog::on_pushButton_wol_clicked()
{
    runWakeOnLan(true);
}

void IpDialog::runWakeOnLan(bool interactive)
{
    // Set before the wait starts. From then on, any test that succeeds emits
    // sig_connect_successful and accepts this dialog.
    m_woken = true;
    EndlessProgressDlg *wait = new EndlessProgressDlg(m_trackbox, m_controllerIp, m_trackboxMac, this, m_cascaded);
    // The Wake On LAN button retries with the reporting test. A start without interaction uses the
    // silent one, whose failures show message boxes instead of status text.
    if (interactive)
        connect(wait, &EndlessProgressDlg::try_to_connect, this, &IpDialog::try_connect);
    else
        connect(wait, &EndlessProgressDlg::try_to_connect, this, &IpDialog::try_connect_2);
    connect(this, &IpDialog::sig_connect_successful, wait, &EndlessProgressDlg::set_wake_successful);
    // Blocks until the wait ends, whichever way it ends, so the wait dialog can be deleted right
    // after.
    wait->update_and_exec();
    delete wait;
}

// --- status text ---------------------------------------------------------------

void IpDialog::followStatusEnd()
{
    // Moves the cursor to the end and scrolls there, so the latest line stays visible in the
    // scrollbar-less text box.
    textEdit->moveCursor(QTextCursor::End);
    textEdit->ensureCursorVisible();
}

void IpDialog::appendStatus(const QString &text)
{
    textEdit->append(text);
    followStatusEnd();
    // Paints at once: between steps the test sleeps or waits on the socket, and queued paint
    // events would not run until it returns.
    repaint();
}

void IpDialog::addStatus(const QString &text)
{
    // Unlike appendStatus, this continues the current paragraph. For example, "testing
    // 'a.b.c.d'... " followed by "OK" gives one line.
    textEdit->moveCursor(QTextCursor::End);
    textEdit->insertPlainText(text);
    followStatusEnd();
    repaint();
}

void IpDialog::pause()
{
    // Blocks the GUI thread for ConnectSeams::pauseMs().
    sockioSleepMs(unsigned(ConnectSeams::pauseMs()));
}

// --- the UDP questions -----------------------------------------------------------

bool IpDialog::queryUdp(SockioSocket *socket, uint32_t ip, const QByteArray &command, const QByteArray &prefix,
                        QByteArray *value, Report report)
{
    // Address 0 would reach this host itself: with no controller address
    // there is nobody to ask.
    if (ip == 0)
        return false;
    UdpQuestion question;
    question.port = m_port;
    question.sendWaitUs = kQuestionSendWaitUs;
    question.answerWaitUs = kAnswerWaitUs;
    // Only the asked controller answers: a datagram from elsewhere is
    // passed over and the wait goes on. One that fills the buffer is no
    // answer.
    question.onlyFromAsked = true;
    // Sends the command to ip:m_port and waits for the answer text or an outcome.
    const UdpQuestion::Result answer = question.ask(socket, ip, command);
    // Only a send failure is reported, and only in StatusText mode, with the error code and the
    // address as a plain number. Timeouts and foreign answers fail silently.
    if (answer.outcome == UdpQuestion::Outcome::SendFailed) {
        if (report == Report::StatusText)
            appendStatus(tr("udp send error, err %1 %2").arg(answer.code).arg(ip));
        return false;
    }
    // The answer must begin with the expected prefix; anything else counts as no answer.
    if (!answer.answered() || !answer.text.startsWith(prefix))
        return false;
    if (value)
        *value = answer.text.mid(prefix.size());
    return true;
}

bool IpDialog::askSystem(SockioSocket *socket, uint32_t ip, const char *parameter, QByteArray *value, Report report)
{
    const QByteArray name(parameter);
    // The prefix carries a trailing space, so the value starts right after the parameter name.
    return queryUdp(socket, ip, "milvor2 get system " + name, "milvor2 set system " + name + ' ', value, report);
}

bool IpDialog::protocolAtLeast(const QByteArray &answer, int major, int minor)
{
    // A missing fifth word yields an empty string, which parses as 0.0 below.
    QString version = latin1(answer).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(4).toLower();
    for (QChar &c : version) {
        // Only lowercase letters exist after toLower. Replacing them with blanks splits the word
        // at any letter, for example "v1.2b" becomes " 1.2 ".
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QLatin1Char(' ');
    }
    const QString number = version.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    const QStringList parts = number.split(QLatin1Char('.'));
    // toInt returns 0 for a missing or non-numeric part, so "1" compares as 1.0 and "1.2" as 1.2;
    // checked against 1.1, the first fails and the second passes.
    const int first = parts.value(0).toInt();
    const int second = parts.value(1).toInt();
    return first > major || (first == major && second >= minor);
}

// --- the interactive test ---------------------------------------------------------

int IpDialog::try_connect()
{
    const Report report = Report::StatusText;
    SocketHolder test;
    const int opened = openTestSocket(test);
    if (opened != 0) {
        appendStatus(tr("cannot start udp socket, error %1").arg(opened));
        repaint();
        pause();
        // This path skips finish() because no socket is open; it writes, pauses and leaves.
        return -14;
    }
    SockioSocket *const socket = test.get();
    // Each outcome: show the end of the text, close the socket, pause.
    const auto finish = [this, &test] {
        followStatusEnd();
        test.close();
        repaint();
        pause();
    };

    // Pushes the text of an earlier test out of sight.
    appendStatus(QStringLiteral("\n \n \n \n \n \n \n \n"));

    QByteArray answer;
    // Preset path: first the preset address is tested, and it counts only if its host name answer
    // equals m_trackbox. Otherwise the controller's name is resolved and that address is tested.
    if (m_usePresets) {
        uint32_t failed = 0;
        m_controllerIp = resolve(m_trackboxIpPreset);
        if (m_controllerIp != 0) {
            appendStatus(tr("testing '%1'... ").arg(dotted(m_controllerIp)));
            if (askSystem(socket, m_controllerIp, "hostname", &answer, report)) {
                if (latin1(answer) == m_trackbox)
                    addStatus(tr("OK"));
                else
                    m_controllerIp = 0;
            } else {
                addStatus(tr("unsuccessful"));
                // The unanswered address is remembered. If the name resolves to that same address,
                // it is not tested again, and it is kept as the fallback for the version question.
                failed = m_controllerIp;
                m_controllerIp = 0;
            }
        }
        if (m_controllerIp == 0) {
            appendStatus(tr("resolving '%1'... ").arg(m_trackbox));
            const uint32_t resolved = resolve(m_trackbox);
            if (resolved != 0 && resolved != failed) {
                m_controllerIp = resolved;
                addStatus(tr("OK"));
                appendStatus(tr("resolved '%1', testing... ").arg(dotted(resolved)));
                if (askSystem(socket, m_controllerIp, "hostname", &answer, report)) {
                    if (latin1(answer) == m_trackbox) {
                        addStatus(tr("OK"));
                    } else {
                        appendStatus(QStringLiteral(" "));
                        // A resolved address that answers with a different name ends the test with
                        // 1 and opens the selection dialog.
                        addStatus(tr("\nController has changed"));
                        addStatus(tr("\nexpected: '%1'").arg(m_trackbox));
                        addStatus(tr("\nfound: '%1'").arg(latin1(answer)));
                        finish();
                        m_selection->update_and_exec();
                        return 1;
                    }
                } else {
                    addStatus(tr("unsuccessful"));
                    m_controllerIp = 0;
                }
            } else {
                addStatus(tr("unsuccessful"));
                // Name not resolvable, or it resolved to the already failed address: fall back to
                // that address, which may be 0.
                m_controllerIp = failed;
            }
        }
        if (m_controllerIp == 0) {
            appendStatus(QString());
            addStatus(tr("\nno default Controller found"));
            repaint();
            pause();
            // With no match at all, the test goes on with the failed preset address, or with 0,
            // where every question below fails at once.
            m_controllerIp = failed;
        }
    } else {
        // Without presets, m_controllerIp comes from the selection dialog and is used as it is.
        appendStatus(tr("resolving '%1'").arg(m_trackbox));
    }

    QByteArray version;
    // The version question is the reachability test.
    if (!askSystem(socket, m_controllerIp, "version", &version, report)) {
        appendStatus(tr("\nno connection to"));
        appendStatus(tr("Controller '%1'").arg(m_trackbox));
        finish();
        // With a known MAC, Connect gives way to Wake On LAN; without one, the operator must
        // choose another controller.
        if (!m_trackboxMac.isEmpty()) {
            pushButton_connect->hide();
            pushButton_wol->show();
        } else {
            m_selection->update_and_exec();
        }
        return 1;
    }

    QByteArray access;
    const bool accessAnswered = askSystem(socket, m_controllerIp, "access", &access, report);
    // Only an answered "none" counts as refused; any other answered value passes on to the
    // host-name step.
    if (!accessAnswered || access == "none") {
        appendStatus(tr("\nno connection to"));
        appendStatus(tr("Controller '%1'").arg(m_trackbox));
        if (accessAnswered) {
            // Controllers before protocol 1.1 cannot tell who holds the access.
            QByteArray protocol;
            if (queryUdp(socket, m_controllerIp, "milvor2 get system protocol_version", QByteArray(), &protocol,
                         report)
                && protocolAtLeast(protocol, 1, 1)) {
                QByteArray holder;
                if (askSystem(socket, m_controllerIp, "accessed_by", &holder, report)) {
                    // The holder is shown only when the answer reads "ip <address>".
                    const QStringList words = latin1(holder).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    if (words.value(0) == QLatin1String("ip"))
                        appendStatus(tr("accessed by %1").arg(words.value(1)));
                }
            }
        }
        finish();
        return 1;
    }

    QByteArray hostName;
    if (!askSystem(socket, m_controllerIp, "hostname", &hostName, report)) {
        addStatus(tr("\nController has changed"));
        addStatus(tr("\nexpected: '%1'").arg(m_trackbox));
        addStatus(tr("\nfound: '%1'").arg(QString()));
        finish();
        m_selection->update_and_exec();
        // Access was granted, but the name went unanswered; this is the only path that returns -1
        // and opens the selection.
        return -1;
    }

    QByteArray serial;
    if (!askSystem(socket, m_controllerIp, "controller_serial", &serial, report))
        serial = "unknown";
    addStatus(tr("\n\nController: '%1'").arg(latin1(hostName)));
    // Only the first word of the version answer is shown.
    addStatus(tr("\nSerial %1 Version %2 ").arg(latin1(serial), firstWord(version)));

    QFont normal = label_lumacam->font();
    normal.setPointSize(9);
    normal.setBold(false);
    QFont bold = normal;
    bold.setBold(true);
    label_lumacam->setFont(normal);
    label_lumacam->setText(tr("Controller"));
    label_trackbox->setFont(bold);
    // The answered host name is shown here, even if it differs from m_trackbox on the non-preset
    // path.
    label_trackbox->setText(fitTextToLabel(label_trackbox, latin1(hostName)));
    label->setFont(bold);

    pushButton_connect->setEnabled(true);
    pushButton_connect->setFocus();
    repaint();
    // The socket is closed before the success is announced, because the wait dialog and this
    // dialog close below.
    test.close();
    pushButton_connect->show();
    pushButton_wol->hide();
    if (m_woken) {
        // Ends the wake wait through set_wake_successful, then closes this dialog as accepted,
        // which ends execAndConnect's exec with 1.
        emit sig_connect_successful();
        accept();
    }
    return 0;
}

// --- the silent test ------------------------------------------------------------------

int IpDialog::try_connect_2()
{
    const Report report = Report::Silent;
    SocketHolder socket;
    if (openTestSocket(socket) != 0)
        return -1;

    // When there is no preset address but a name is known, the name's address is stored as the
    // preset text, so later retries skip this lookup.
    if (m_trackboxIpPreset.isEmpty() && !m_trackbox.isEmpty()) {
        m_controllerIp = resolve(m_trackbox);
        if (m_controllerIp == 0)
            return -2;
        m_trackboxIpPreset = dotted(m_controllerIp);
    }
    // An address already found, for example by an earlier retry, is kept; only a zero address is
    // resolved from the preset text.
    if (m_controllerIp == 0) {
        m_controllerIp = resolve(m_trackboxIpPreset);
        if (m_controllerIp == 0)
            return -3;
    }

    QByteArray answer;
    if (!askSystem(socket.get(), m_controllerIp, "hostname", &answer, report))
        return m_trackboxMac.isEmpty() ? -4 : 1;
    // The controller's own name replaces m_trackbox and appears in the error boxes below.
    m_trackbox = latin1(answer);
    if (!askSystem(socket.get(), m_controllerIp, "version", &answer, report))
        return -5;
    QByteArray access;
    if (!askSystem(socket.get(), m_controllerIp, "access", &access, report))
        return -6;
    // Stricter than try_connect: anything but "full" is refused, including answers that
    // try_connect would accept.
    if (access != "full") {
        QByteArray holder;
        const bool answered = askSystem(socket.get(), m_controllerIp, "accessed_by", &holder, report);
        // Closed before the modal boxes, so no socket stays open while one is shown.
        socket.close();
        if (answered) {
            QMessageBox::critical(this, tr("Error"),
                                  tr("Unable to connect Controller %1\nController is accessed by %2")
                                      .arg(m_trackbox, latin1(holder)));
            return 2;
        }
        QMessageBox::critical(this, tr("Error"), tr("Unable to connect Controller %1").arg(m_trackbox));
        return 1;
    }
    socket.close();
    // Same ending as try_connect: when woken, end the wake wait and accept this dialog.
    if (m_woken) {
        emit sig_connect_successful();
        accept();
    }
    return 0;
}

// --- keyboard and mouse --------------------------------------------------------------

void IpDialog::keyPressEvent(QKeyEvent *event)
{
    // The dialog has no title bar: digits move it.
    switch (event->key()) {
    case Qt::Key_2:
        move(x(), y() + kMovePixels);
        break;
    case Qt::Key_4:
        move(x() - kMovePixels, y());
        break;
    case Qt::Key_6:
        move(x() + kMovePixels, y());
        break;
    case Qt::Key_8:
        move(x(), y() - kMovePixels);
        break;
    case Qt::Key_Escape:
        reject();
        break;
    default:
        break;
    }
    // Every key is accepted here and QDialog's handler is not called, so Escape is handled above
    // and other keys do not reach the parent.
    event->accept();
}

void IpDialog::mousePressEvent(QMouseEvent *event)
{
    // The tooltip is set only on the first click, so the move keys are explained once the operator
    // tries to grab the window.
    setToolTip(QStringLiteral("Press 2, 4, 6 or 8 to move the window"));
    QDialog::mousePressEvent(event);
}

#include "moc_ipdialog.cpp"
