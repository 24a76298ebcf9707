/*
 * Tests the SystemInformation helpers behind an exported system-information report: the order of
 * version folders, dates and ages read from event log names, the choice of one host's recent logs,
 * size and banner texts, the frontend version from a start-up line, and FileWriter, which writes
 * the report part and appended logs into one file. Most tests are data-driven: each _data slot
 * adds columns and rows, and the slot of the same name fetches them once per row. Files live in
 * QTemporaryDir folders built with writeFile. Dates are measured against a fixed today, so results
 * do not depend on the clock.
 */
#include "configurationsfixture.h"
#include "exportconfiguration.h"
#include "systeminformation.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

using namespace SystemInformation;

namespace {

// Creates any missing parent folders first, so a test can place a log deep inside a version folder
// in one call; the bytes are written as given, with no line-end translation.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds the log name the code is expected to recognise, e.g. 2026-03-15 and ctrl-1 give
// events-2026-03-15_ctrl-1.log, and an empty host gives events-2026-03-15_.log.
QString logName(const QDate &date, const QString &host)
{
    return "events-" + date.toString("yyyy-MM-dd") + "_" + host + ".log";
}

}

class TestSystemInformation : public QObject
{
    Q_OBJECT

private slots:
    void versionFolders_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("order");
        // Numeric, not text, order: 14 > 10 > 9, so v2.9.0 comes last although as a plain string
        // it would sort first.
        QTest::newRow("versions") << QStringList({"v2.9.0", "v2.14.1", "v2.10"})
                                  << QStringList({"v2.14.1", "v2.10", "v2.9.0"});
        // Names that are no version follow, by name; only three numbers count.
        QTest::newRow("no versions") << QStringList({"v2.x", "v2.9.0", "v2.b", "v2.14.1", "v2.10", "v2.10.0"})
                                     << QStringList({"v2.14.1", "v2.10.0", "v2.10", "v2.9.0", "v2.b", "v2.x"});
    }

    // The version folders found, newest first; files named like them and
    // other folders are not version folders.
    void versionFolders()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, order);
        QTemporaryDir home;
        for (const QString &folder : folders)
            QVERIFY(QDir(home.path()).mkdir(folder));
        // v1.9 is absent from every expected order, so only v2 folders may be returned here.
        QVERIFY(QDir(home.path()).mkdir("v1.9"));
        writeFile(home.path() + "/v2.99", "a file");
        QStringList found;
        // Only file names are compared, so the returned paths may carry any form of the home
        // folder prefix.
        for (const QString &path : findVersionFolders(home.path()))
            found << QFileInfo(path).fileName();
        QCOMPARE(found, order);
        // A strict weak order: nothing is greater than itself, and of two
        // at most one is greater.
        for (const QString &a : folders) {
            QVERIFY(!versionFolderGreater(a, a));
            for (const QString &b : folders)
                QVERIFY(!(versionFolderGreater(a, b) && versionFolderGreater(b, a)));
        }
    }

    void logDates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::newRow("valid") << "events-2018-07-24_hostname.log" << "2018-07-24";
        QTest::newRow("host with dashes") << "events-2026-03-01_ctrl-a-1.log" << "2026-03-01";
        // Rows whose date is outside the calendar, or that have no date, expect today
        // (2026-03-15), so their age below is 0.
        QTest::newRow("year too early") << "events-1969-07-24_h.log" << "2026-03-15";
        QTest::newRow("month 13") << "events-2018-13-01_h.log" << "2026-03-15";
        QTest::newRow("day 32") << "events-2018-07-32_h.log" << "2026-03-15";
        QTest::newRow("no date") << "events_h.log" << "2026-03-15";
    }

    void logDates()
    {
        QFETCH(QString, name);
        QFETCH(QString, date);
        const QDate today(2026, 3, 15);
        QCOMPARE(dateFromLogName(name, today), date);
        // The age is the day count from the log's date to today, e.g. 2026-03-01 gives 14 and
        // 2018-07-24 gives several thousand.
        QCOMPARE(logAgeDays(name, today), int(QDate::fromString(date, "yyyy-MM-dd").daysTo(today)));
    }

    // Other hosts' logs and logs older than 30 days are not offered; the
    // logs of starts with "-host" (no host text) are, with the host's; the
    // newest comes first.
    void collectsTheHostsRecentLogs_data()
    {
        const QDate today(2026, 3, 15);
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("named controller")
            << "ctrl-1"
            << QStringList{logName(today, "ctrl-1"), logName(today, ""), logName(today.addDays(-5), "ctrl-1"),
                           logName(today.addDays(-6), ""), logName(today.addDays(-30), "ctrl-1")};
        // The controller did not tell its name.
        QTest::newRow("no host name") << "" << QStringList{logName(today, ""), logName(today.addDays(-6), "")};
    }

    void collectsTheHostsRecentLogs()
    {
        QFETCH(QString, host);
        QTemporaryDir home;
        const QDate today(2026, 3, 15);
        const QString folder = home.path() + "/v2.14.1";
        for (int age : {0, 5, 30, 31})
            writeFile(folder + "/logs/" + logName(today.addDays(-age), "ctrl-1"), "x\n");
        for (int age : {0, 6, 31})
            writeFile(folder + "/logs/" + logName(today.addDays(-age), ""), "x\n");
        // ctrl-12 begins with ctrl-1, so the host must match as whole text, not as a prefix.
        writeFile(folder + "/logs/" + logName(today, "ctrl-12"), "x\n");
        writeFile(folder + "/logs/" + logName(today, "other"), "x\n");
        // These two names are written only in rows with a host, so their exclusion is checked only
        // there.
        if (!host.isEmpty()) {
            // Not a day's log without a host text: the date must stand alone.
            writeFile(folder + "/logs/" + logName(today, "other_"), "x\n");
            writeFile(folder + "/logs/events-_.log", "x\n");
        }
        QStringList names;
        for (const EventLog &log : collectEventLogs(folder, host, today)) {
            QCOMPARE(log.version, QString("v2.14.1"));
            QCOMPARE(QFileInfo(log.path).absolutePath(), folder + "/logs");
            names << QFileInfo(log.path).fileName();
        }
        QTEST(names, "expected");
        // A version folder that does not exist yields an empty list rather than an error.
        QVERIFY(collectEventLogs(home.path() + "/v2.9", host, today).isEmpty());
    }

    void sizes_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        // 51200 bytes of report plus three 100000-byte logs make 351200 bytes; 351200 / 1024 =
        // 342.97, shown with one decimal as 343.0 kB.
        QTest::newRow("three logs") << 51200.0 + 3 * 100000 << "343.0 kB  ";
        QTest::newRow("report only") << 51200.0 << "50.0 kB  ";
        // Below 1024 the unit is Byte with no trailing blanks; kB and MB texts end in two blanks.
        QTest::newRow("bytes") << 1023.0 << "1023.0 Byte";
        QTest::newRow("one kB") << 1024.0 << "1.0 kB  ";
        // 1048575 bytes is 1023.999 kB and rounds to 1024.0 kB: the unit switches only at 1048576,
        // not when the rounded number reaches 1024.
        QTest::newRow("below one MB") << 1048575.0 << "1024.0 kB  ";
        QTest::newRow("one MB") << 1048576.0 << "1.0 MB  ";
    }

    void sizes()
    {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        QCOMPARE(sizeText(bytes), text);
    }

    void banners_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // Stars fill the line to 80 and any odd star goes after the text: 19 characters leave 61
        // stars, split 30 before and 31 after.
        QTest::newRow("version") << "<BOF> v2.14.1 <BOF>" << 30 << 31;
        QTest::newRow("no version") << "<BOF>  <BOF>" << 34 << 34;
        QTest::newRow("77 characters") << QString(77, 'a') << 1 << 2;
        // With 78 characters two stars would still fit, yet none are added: from 78 characters on,
        // the text stands alone, and longer text is kept whole, not cut.
        QTest::newRow("78 characters") << QString(78, 'a') << 0 << 0;
        QTest::newRow("90 characters") << QString(90, 'a') << 0 << 0;
    }

    void banners()
    {
        QFETCH(QString, text);
        QFETCH(int, before);
        QFETCH(int, after);
        QCOMPARE(centerInStars(text, 80), QString(before, '*') + text + QString(after, '*'));
    }

    void frontendVersions()
    {
        // The version is the first word before the first |; a suffix such as -rc stays, and an
        // empty line gives an empty version.
        QCOMPARE(frontendVersion("v2.14.1 2026-01-05|GUI Settings Configuration;v1.7.0"), QString("v2.14.1"));
        QCOMPARE(frontendVersion("v2.14.1-rc|a;b"), QString("v2.14.1-rc"));
        QCOMPARE(frontendVersion(QString()), QString());
    }

    // The report and two logs in order, the log bytes unchanged; a second
    // export replaces the file.
    void writesTheFile()
    {
        ConfigurationsTest::Fixture f;
        QVERIFY(f.start());
        ExportConfiguration report(f.c.io.get(), nullptr, &f.c.versions);
        QTemporaryDir dir;
        const QString first = dir.path() + "/v2.14.1/logs/events-2026-03-15_ctrl.log";
        const QString second = dir.path() + "/v2.10/logs/events-2026-03-14_ctrl.log";
        // Twelve bytes, including values above 127 and a tab; the explicit length keeps them all,
        // and the later contains check shows they reach the file unchanged.
        QByteArray latin1("caf\xe9 \xff\t end\n", 12);
        // The first log's last line has no line end and the second log starts with two empty
        // lines, edge cases the external check reads.
        writeFile(first, "2026-03-15T10:00:00: (Milvor2) started\n" + latin1 + "last line without end");
        writeFile(second, QByteArray("\n\nafter two empty lines\n"));
        const QString path = dir.path() + "/info.txt";

        QByteArray written;
        // Two runs into the same path: equal sizes show that the second export replaced the file
        // instead of appending to it.
        for (int run = 0; run < 2; ++run) {
            // The writer's calls run in this order: start, the report part, each log, then finish,
            // and failed() is read after finish.
            FileWriter writer(&report);
            writer.start(path);
            writer.writeReportPart("v2.14.1");
            writer.appendLogPart(first, "v2.14.1");
            writer.appendLogPart(second, "v2.10");
            writer.finish();
            QVERIFY(!writer.failed());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            if (run == 1)
                QCOMPARE(bytes.size(), written.size());
            written = bytes;
        }
        QVERIFY(written.contains("[Configuration]"));
        QVERIFY(written.contains(latin1));
#ifdef MILVOR2_PYTHON
        QProcess check;
        check.start(MILVOR2_PYTHON, {MILVOR2_CHECK_SYSTEMINFO, path, "v2.14.1", first, "v2.14.1", second, "v2.10"});
        QVERIFY(check.waitForFinished(30000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
#endif
    }

    // An unreadable log leaves its banners with nothing between them.
    void unreadableLogKeepsItsBanners()
    {
        ConfigurationsTest::Fixture f;
        QVERIFY(f.start());
        ExportConfiguration report(f.c.io.get(), nullptr, &f.c.versions);
        QTemporaryDir dir;
        FileWriter writer(&report);
        writer.start(dir.path() + "/info.txt");
        writer.appendLogPart(dir.path() + "/missing.log", "v2.9");
        writer.finish();
        QFile file(dir.path() + "/info.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the first two of the four pieces are checked; the missing log adds no line between
        // its banners.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 4);
        // The banner names the log by its file name alone, without the folder, followed by the
        // version.
        QCOMPARE(lines.at(0), centerInStars("<BOF> missing.log - v2.9 <BOF>", 80).toLatin1());
        QCOMPARE(lines.at(1), centerInStars("<EOF> missing.log - v2.9 <EOF>", 80).toLatin1());
        // A log that cannot be read does not mark the writer as failed.
        QVERIFY(!writer.failed());
    }
};

MILVOR2_TEST_MAIN(TestSystemInformation)
#include "tst_systeminformation.moc"
