// A program killed while it writes a backup or the settings report: the
// file at the path is always the earlier one, whole, or a complete new one.

#include "backendversions.h"
#include "fullbackup.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>

namespace killwriting {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool completeBackup(const QString &path)
{
    BackendVersions versions;
    FullBackup backup(nullptr, &versions);
    return FullBackup::validateFile(path) == 1 && backup.readFromFile(path) && backup.configData.size() == 600 * 1024;
}

bool completeReport(const QByteArray &content)
{
    // One report from its title to the empty line after its last section.
    return content.count("[Inertial settings]") == 1 && content.endsWith("\n\n")
           && content.indexOf("[Inertial settings]") > content.indexOf("[Camera settings]");
}

}

class TestKillWriting : public QObject
{
    Q_OBJECT

    static QStringList arguments(const QString &kind, const QString &path) { return {kind, path}; }

private slots:
    void earlierFileSurvivesEveryKill_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("longestDelayMs");
        QTest::newRow("backup") << "backup" << 60;
        QTest::newRow("report") << "report" << 1500;
    }

    void earlierFileSurvivesEveryKill()
    {
        QFETCH(QString, kind);
        QFETCH(int, longestDelayMs);
        const QString path = TestSupport::homePath() + "/killed-" + kind;
        QProcess once;
        once.start(QStringLiteral(MILVOR2_KILLWRITER), arguments(kind, path) << "once");
        QVERIFY(once.waitForFinished(60000));
        QCOMPARE(once.exitCode(), 0);
        QByteArray earlier = killwriting::contentOf(path);
        QVERIFY(!earlier.isEmpty());

        for (int run = 0; run < 20; ++run) {
            QProcess writer;
            writer.start(QStringLiteral(MILVOR2_KILLWRITER), arguments(kind, path));
            QVERIFY(writer.waitForStarted(10000));
            QVERIFY(writer.waitForReadyRead(30000));
            QTest::qWait(QRandomGenerator::global()->bounded(longestDelayMs));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(10000));
            const QByteArray now = killwriting::contentOf(path);
            if (now != earlier) {
                if (kind == "backup")
                    QVERIFY2(killwriting::completeBackup(path), qPrintable(QString("run %1").arg(run)));
                else
                    QVERIFY2(killwriting::completeReport(now), qPrintable(QString("run %1").arg(run)));
                earlier = now;
            }
        }
        // Temporary files of killed writes may stay beside it; the file
        // itself was whole after every kill.
    }
};

MILVOR2_TEST_MAIN(TestKillWriting)
#include "tst_killwriting.moc"
