/*
 * Checks the pause countdown dialog. startCountdown sets the message and the starting seconds, and
 * each call of its updateCountdown slot shows one second less. The tick that reaches zero or below
 * closes the dialog with result 1. The tick interval is class-wide and set through the static
 * setTickIntervalMs, so tests either tick by hand under a one-hour interval or let a 40 ms timer
 * run; cleanup puts it back to 1000. Operator actions and the clipped-text check run against the
 * open modal dialog through execWith.
 */
#include "countdowndlg.h"
#include "testmain.h"
#include "textfit.h"

#include <QElapsedTimer>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>

#include <functional>

// The pause countdown: what it shows on each tick and how it ends.
class TestCountdownDlg : public QObject
{
    Q_OBJECT

    static int shown(CountdownDlg &dlg) { return dlg.findChild<QLCDNumber *>("lcdNumber")->intValue(); }

    // Calls the slot by name through the meta-object system; QVERIFY fails when no method of that
    // name can be invoked.
    static void tick(CountdownDlg &dlg) { QVERIFY(QMetaObject::invokeMethod(&dlg, "updateCountdown")); }

    // Runs exec() while act() does what the operator does to the open dialog.
    static int execWith(CountdownDlg &dlg, const std::function<void(CountdownDlg &)> &act)
    {
        // A zero-delay timer fires once exec has started its event loop, and QTRY_VERIFY then
        // waits for the dialog to be shown before act runs.
        QTimer::singleShot(0, &dlg, [&dlg, act] {
            QTRY_VERIFY(dlg.isVisible());
            act(dlg);
        });
        return dlg.exec();
    }

private slots:
    void cleanup() { CountdownDlg::setTickIntervalMs(1000); }

    void eachTickShowsOneSecondLess_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QList<int>>("shownAfterTicks");
        QTest::newRow("5 s") << 5 << QList<int>{4, 3, 2, 1, 0};
        QTest::newRow("1 s") << 1 << QList<int>{0};
        // A start of 0 or less still waits for one tick, which shows one less and ends the
        // countdown.
        QTest::newRow("0 s ends at the first tick") << 0 << QList<int>{-1};
        QTest::newRow("negative ends at the first tick") << -3 << QList<int>{-4};
        QTest::newRow("12 s does not fit but runs in full") << 12 << QList<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    }

    void eachTickShowsOneSecondLess()
    {
        QFETCH(int, seconds);
        QFETCH(QList<int>, shownAfterTicks);
        // An hour-long interval keeps the dialog's own timer from firing, so only tick() advances
        // the count.
        CountdownDlg::setTickIntervalMs(3600 * 1000); // only the test ticks
        CountdownDlg dlg;
        dlg.startCountdown("Get ready", seconds);
        dlg.show();
        QCOMPARE(dlg.findChild<QLabel *>("msg")->text(), QString("Get ready"));
        QCOMPARE(shown(dlg), seconds);
        for (int i = 0; i < shownAfterTicks.size(); ++i) {
            // Checked before each tick so that an early close names the tick it happened at.
            QVERIFY2(dlg.isVisible(), qPrintable(QString("ended before tick %1").arg(i + 1)));
            tick(dlg);
            QCOMPARE(shown(dlg), shownAfterTicks.at(i));
        }
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), 1);
    }

    void runsOutByItsTimer_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("lastShown");
        // Three ticks at 40 ms take at least 120 ms, less 5 ms of timer slack; a 0 s start still
        // needs one tick.
        QTest::newRow("3 s") << 3 << 3 << 0;
        QTest::newRow("0 s") << 0 << 1 << -1;
    }

    void runsOutByItsTimer()
    {
        QFETCH(int, seconds);
        QFETCH(int, ticks);
        QFETCH(int, lastShown);
        CountdownDlg::setTickIntervalMs(40);
        CountdownDlg dlg;
        dlg.startCountdown(QString(), seconds);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(dlg.exec(), 1);
        QVERIFY2(clock.elapsed() >= ticks * 40 - 5, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(shown(dlg), lastShown);
    }

    void operatorEndsItEarly_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        // Only "Start now" accepts; Cancel, the close button and Escape all reject, and with no
        // tick the display keeps its 5.
        QTest::newRow("Start now") << "Start now" << 1;
        QTest::newRow("Cancel") << "Cancel" << 0;
        QTest::newRow("close button") << "close" << 0;
        QTest::newRow("Escape") << "Escape" << 0;
    }

    void operatorEndsItEarly()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        CountdownDlg::setTickIntervalMs(3600 * 1000);
        CountdownDlg dlg;
        QCOMPARE(dlg.windowTitle(), QString("Waiting"));
        dlg.startCountdown(QString(), 5);
        const int r = execWith(dlg, [action](CountdownDlg &d) {
            if (action == "close") {
                d.close();
            } else if (action == "Escape") {
                QTest::keyClick(&d, Qt::Key_Escape);
            } else {
                for (QPushButton *b : d.findChildren<QPushButton *>())
                    if (b->text() == action)
                        b->click();
            }
        });
        QCOMPARE(r, result);
        QCOMPARE(shown(dlg), 5);
    }

    // Every text shows whole while the countdown runs, as the calibration
    // runs show it (without a message).
    void textsShownWhole()
    {
        CountdownDlg::setTickIntervalMs(3600 * 1000);
        CountdownDlg dlg;
        dlg.startCountdown(QString(), 5);
        QStringList clipped;
        bool saved = false;
        execWith(dlg, [&](CountdownDlg &d) {
            clipped = clippedTexts(&d);
            saved = saveScreenshot(&d, "countdown");
            d.reject();
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }
};

MILVOR2_TEST_MAIN(TestCountdownDlg)
#include "tst_countdowndlg.moc"
