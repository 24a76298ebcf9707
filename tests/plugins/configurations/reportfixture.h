#ifndef MILVOR2_REPORTFIXTURE_H
#define MILVOR2_REPORTFIXTURE_H

// A report writer connected to a fixture controller (tests/sim/report).

#include "backendversions.h"
#include "busnames.h"
#include "controllersim.h"
#include "exportconfiguration.h"
#include "iomanagerudptcp.h"
#include "recording.h"
#include "simreport.h"
#include "testmain.h"
#include "testvalues.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

// Parameters of a fixture controller as a test row changes them; a value
// "@error" or "@silent" makes the query fail (simreport.h).
using Settings = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Settings)

inline void apply(ControllerSim &sim, const Settings &settings)
{
    for (const auto &s : settings)
        sim.setParameter(s.first, s.second);
}

// The main program's two start-up messages, as the tests send them.
const char FrontendVersionLine[] = "v2.14.1 2018-07-24|GUI Settings Configuration;v1.7.0|GUI Data Display;v2.2.2";
const char FrontendUpdate[] = "2018-07-24T09:00:00";

struct ReportFixture
{
    std::unique_ptr<ControllerSim> sim;
    RecordingBoxProvider boxes;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;
    std::unique_ptr<ExportConfiguration> report;
    QTemporaryDir dir;
    // This computer as [Network informations] sees it; a test may change it
    // before writing.
    LocalNetwork network = fixedLocalNetwork();

    static LocalNetwork fixedLocalNetwork()
    {
        LocalNetwork n;
        n.domainName = QStringLiteral("lab.local");
        n.hostName = QStringLiteral("operator-pc");
        LocalInterface loopback;
        loopback.name = QStringLiteral("lo");
        loopback.entries << LocalAddressEntry{QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0"),
                                              LocalAddressEntry::IPv4};
        LocalInterface ethernet;
        ethernet.name = QStringLiteral("eth0");
        ethernet.entries << LocalAddressEntry{QStringLiteral("192.168.10.5"), QStringLiteral("255.255.255.0"),
                                              LocalAddressEntry::IPv4}
                         << LocalAddressEntry{QStringLiteral("fe80::1"), QStringLiteral("ffff:ffff:ffff:ffff::"),
                                              LocalAddressEntry::IPv6};
        n.interfaces << loopback << ethernet;
        return n;
    }

    // The fixture controller <name>; its "system protocol_version" is what
    // the report's gates see unless protocol is given (then the controller
    // reports that too).
    explicit ReportFixture(const QString &name = QStringLiteral("full"), const QString &protocol = QString())
    {
        sim.reset(new ControllerSim(reportFixture(name)));
        installReport(*sim);
        if (!protocol.isEmpty())
            sim->setParameter(QStringLiteral("system protocol_version"), protocol);
        setProtocol(sim->parameter(QStringLiteral("system protocol_version")));
    }
    ~ReportFixture()
    {
        if (report)
            report->unregisterReceiver();
    }

    void setProtocol(const QString &protocol)
    {
        versions.protocolVersion = VersionTriple::fromString(protocol);
        versions.systemVersion = VersionTriple::fromString(sim->parameter(QStringLiteral("system version")));
    }

    // Starts the controller, connects and creates the report writer with a
    // fixed clock and program path. Commands of the set-up are forgotten.
    bool start()
    {
        if (!sim->startOnFreeAddress())
            return false;
        io.reset(new IOManagerUdpTcp(&boxes));
        const QByteArray host = sim->addressText().toLatin1();
        uint16_t dataPort = 0;
        if (io->connectToController(host.constData(), sim->port(), &dataPort) != 0)
            return false;
        report.reset(new ExportConfiguration(io.get(), nullptr, &versions));
        report->setClock([] { return QDateTime(QDate(2018, 7, 24), QTime(14, 25, 52)); });
        report->setProgramPath(QStringLiteral("/opt/milvor2/milvor2"));
        report->setLocalNetwork([this] { return network; });
        report->setReportPath(path());
        sim->clearReceived();
        return true;
    }

    void sendStartupMessages(const char *versionLine = FrontendVersionLine, const char *update = FrontendUpdate)
    {
        io->sendMessage(BusTarget::ConfigurationsModule, BusSender::Milvor2, BusType::Ordinary, versionLine);
        io->sendMessage(BusTarget::ConfigurationsModule, BusSender::LastFrontendUpdate, BusType::Ordinary, update);
    }

    QString path() const { return dir.filePath(QStringLiteral("configuration.txt")); }

    QByteArray bytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The report's lines (Latin-1), without the final line end.
    QStringList lines() const
    {
        QString text = QString::fromLatin1(bytes());
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    // Writes one section (or part) into a fresh file and returns its lines.
    template <typename F>
    QStringList section(F write)
    {
        QFile::remove(path());
        sim->clearReceived();
        write(*report);
        return lines();
    }
    QStringList gets() const
    {
        QStringList out;
        for (const QString &c : sim->commands())
            if (c.startsWith(QLatin1String("milvor2 get ")))
                out << c.mid(12);
        return out;
    }
};

inline QStringList goldenLines(const QString &name)
{
    QFile file(QStringLiteral(REPORT_TESTDATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no golden file %s", qPrintable(name));
    QString text = QString::fromLatin1(file.readAll());
    text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Compares line by line, so that a failure names the first line that differs.
#define COMPARE_LINES(actual, expected)                                              \
    do {                                                                             \
        const QStringList a_ = (actual);                                             \
        const QStringList e_ = (expected);                                           \
        for (int i_ = 0; i_ < qMin(a_.size(), e_.size()); ++i_) {                    \
            if (a_.at(i_) != e_.at(i_))                                              \
                qDebug("line %d", i_ + 1);                                           \
            QCOMPARE(a_.at(i_), e_.at(i_));                                          \
        }                                                                            \
        QCOMPARE(a_.size(), e_.size());                                              \
    } while (0)

// The gets of forbidden (a whole parameter or its first words) that were
// sent although they must not have been.
inline QStringList sentOf(const QStringList &gets, const QStringList &forbidden)
{
    QStringList sent;
    for (const QString &get : forbidden)
        sent << gets.filter(QRegularExpression("^" + QRegularExpression::escape(get) + "( |$)"));
    return sent;
}

// list with the line from replaced by the lines to (none: removed).
inline QStringList replaced(QStringList list, const QString &from, const QStringList &to)
{
    const int at = list.indexOf(from);
    if (at < 0)
        qFatal("no line %s", qPrintable(from));
    list.removeAt(at);
    for (int i = 0; i < to.size(); ++i)
        list.insert(at + i, to.at(i));
    return list;
}

// The lines of list up to and including last.
inline QStringList upTo(const QStringList &list, const QString &last)
{
    const int at = list.indexOf(last);
    if (at < 0)
        qFatal("no line %s", qPrintable(last));
    return list.mid(0, at + 1);
}

inline bool protocolAtLeast(const ReportFixture &f, int major, int minor)
{
    return f.versions.protocolVersion >= VersionTriple(major, minor, -1);
}

// A section against a fixture controller; a "@silent" value gets a short
// time-out.
template <typename F>
QStringList writeSection(ReportFixture &f, const Settings &settings, F write)
{
    apply(*f.sim, settings);
    if (!f.start())
        return {"no start"};
    for (const auto &s : settings)
        if (s.second == "@silent")
            f.io->setDefaultTimeoutUs(50000);
    return f.section(write);
}

// Writes a section against the "full" fixture at protocol, changed by
// settings, and compares its lines with the title, lines and the closing
// empty line; none of notSent was asked.
template <typename F>
void checkSection(const QString &protocol, const Settings &settings, F write, const QStringList &expected,
                  const QStringList &notSent = QStringList())
{
    ReportFixture f("full", protocol);
    COMPARE_LINES(writeSection(f, settings, write), expected);
    QCOMPARE(sentOf(f.gets(), notSent), QStringList());
}

#endif
