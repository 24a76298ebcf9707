// The program with every plugin against a controller that answers every
// count with -1, 0, 100 or 2147483647 and every number with an extreme:
// each menu entry opens and closes, a measurement starts and stops and the
// settings report is written, and the window never stops answering for a
// second.

#include "backendversions.h"
#include "exportconfiguration.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "pluginhost.h"
#include "simareas.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace hostilevalues {

// The longest the event loop may stand still. A loop driven by a hostile
// count runs far longer; the sanitizer build runs the program's own work
// (the docks laid out anew, a dialog built) about three times slower.
#ifdef __SANITIZE_ADDRESS__
const qint64 LongestGapMs = 3000;
#else
const qint64 LongestGapMs = 1000;
#endif

// Measures the longest time the event loop went without turning.
class Heartbeat : public QObject
{
public:
    Heartbeat()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { beat(); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longestGapMs() const { return m_longest; }
    // Forgets what came before: the start-up builds every plugin before the
    // window exists.
    void restart()
    {
        m_last = m_clock.elapsed();
        m_longest = 0;
    }
    QString longestAfter() const { return m_longestAfter; }
    void setActivity(const QString &text)
    {
        beat();
        m_activity = text;
    }

private:
    void beat()
    {
        const qint64 now = m_clock.elapsed();
        if (now - m_last > m_longest) {
            m_longest = now - m_last;
            m_longestAfter = m_activity;
        }
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    QString m_activity;
    QString m_longestAfter;
};

// Entries that end the program or the controller, or that look for
// controllers on the networks of this machine.
bool leftOut(const QString &text)
{
    static const QStringList words{"exit", "quit", "shutdown", "shut down", "reboot", "restart", "connect",
                                   "search", "scan", "update", "wake"};
    const QString plain = text.toLower().remove('&');
    for (const QString &word : words)
        if (plain.contains(word))
            return true;
    return false;
}

// The resident size of this process in MB, from /proc.
qint64 residentMb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}

void collectActions(QMenu *menu, QList<QAction *> *out)
{
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu())
            collectActions(action->menu(), out);
        else
            out->append(action);
    }
}

}

class TestHostileValues : public QObject
{
    Q_OBJECT

private slots:
    void everyEntryStaysResponsive_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::newRow("-1") << qint64(-1);
        QTest::newRow("0") << qint64(0);
        QTest::newRow("100") << qint64(100);
        QTest::newRow("2147483647") << qint64(2147483647);
    }

    void everyEntryStaysResponsive()
    {
        QFETCH(qint64, value);
        ModalAnswerer answers;
        answers.setPeriodMs(20);
        // Whatever opens is closed again: the operator cancels everything.
        answers.whileOpen([](QWidget *modal) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                QTimer::singleShot(0, dialog, &QDialog::reject);
            else
                QTimer::singleShot(0, modal, &QWidget::close);
        });
        WindowFixture f;
        installAllAreas(f.sim);
        f.sim.setHostileValues(value);
        hostilevalues::Heartbeat heartbeat;
        heartbeat.setActivity("start-up");
        QVERIFY(f.start());
        f.window->show();
        QTest::qWait(100);
        heartbeat.restart();

        QList<QAction *> actions;
        for (QAction *top : f.window->menuBar()->actions())
            if (top->menu())
                hostilevalues::collectActions(top->menu(), &actions);
        QVERIFY(actions.size() > 20);
        int triggered = 0;
        for (QAction *action : actions) {
            if (!action->isEnabled() || hostilevalues::leftOut(action->text()) || action == f.window->startAction())
                continue;
            heartbeat.setActivity(action->text());
            action->trigger();
            QTest::qWait(50);
            ++triggered;
        }
        QVERIFY(triggered > 10);

        heartbeat.setActivity("measurement");
        f.window->startAction()->trigger();
        QTest::qWait(500);
        f.window->startAction()->trigger();
        QTest::qWait(100);

        heartbeat.setActivity("report");
        QVERIFY2(heartbeat.longestGapMs() < hostilevalues::LongestGapMs,
                 qPrintable(QString("%1 ms after %2").arg(heartbeat.longestGapMs()).arg(heartbeat.longestAfter())));

        // The report blocks the window until it is written, by design: it
        // ends, and soon, whatever the counts said.
        QElapsedTimer reportTime;
        reportTime.start();
        BackendVersions versions = *f.window->backendVersions();
        ExportConfiguration report(f.window->connection(), f.window.get(), &versions);
        const QString path = TestSupport::homePath() + "/hostile-report.txt";
        report.writeReport(path, false, true);
        report.unregisterReceiver();
        QVERIFY(QFile::exists(path));
        QVERIFY2(reportTime.elapsed() < 20000, qPrintable(QString::number(reportTime.elapsed())));
        // A count that sized a container would have taken gigabytes.
        QVERIFY2(hostilevalues::residentMb() < 1024, qPrintable(QString::number(hostilevalues::residentMb())));
    }
};

MILVOR2_TEST_MAIN(TestHostileValues)
#include "tst_hostilevalues.moc"
