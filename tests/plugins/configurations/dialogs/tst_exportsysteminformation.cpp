/*
 * Tests the dialog that lists the controller's event logs from the user data folder, lets the
 * operator pick days with a slider or by hand, estimates the export size and writes a system
 * information file. Each test writes log files named by version folder, date and host, then opens
 * a Dialog, which starts the simulator-backed fixture, builds the report and the dialog on its
 * connection and calls prepare to fill the table. The file and size dialogs are swapped for
 * lambdas through static setters, and cleanup puts them back and removes the created folders so no
 * test sees another's files.
 */
#include "configfiledialogs.h"
#include "configurationsfixture.h"
#include "exportconfiguration.h"
#include "exportsysteminformation.h"
#include "testmain.h"
#include "textfit.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>

#include <atomic>
#include <mutex>

namespace {

// Fixed date that initTestCase hands to the dialog, so log ages and proposed file names give the
// same dates on every run.
const QDate Today(2026, 3, 15);
// The controller's host name and the form the event logs carry.
const char Host[] = "ctrl*1";
const char LogHost[] = "ctrl1";

QString userDataFolder()
{
    return QDir::homePath() + "/.OXA/Milvor2";
}

// Creates a log that is `age` days older than Today and `size` bytes long. It writes at most 20
// bytes and lets resize grow the file, so multi-megabyte sizes cost no real writing. Returns an
// empty string if the file cannot be opened.
QString addLog(const QString &folder, int age, qint64 size = 10, const QString &host = LogHost)
{
    const QString dir = userDataFolder() + "/" + folder + "/logs";
    QDir().mkpath(dir);
    const QString path = dir + "/events-" + Today.addDays(-age).toString("yyyy-MM-dd") + "_" + host + ".log";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QByteArray(int(qMin<qint64>(size, 20)), 'x'));
    file.resize(size);
    return path;
}

// Reads one column's texts top to bottom; every row must have an item in that column.
QStringList column(QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

// Names of the rows whose first-column item is selected, in table order.
QStringList selectedFiles(QTableWidget *table)
{
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->isSelected())
            names << table->item(row, 0)->text();
    }
    return names;
}

}

class TestExportSystemInformation : public QObject
{
    Q_OBJECT

    struct Dialog
    {
        // Declared first, so its connection is still alive while the report and the dialog are
        // destroyed.
        ConfigurationsTest::Fixture f;
        std::unique_ptr<ExportConfiguration> report;
        std::unique_ptr<ExportSystemInformation> dialog;
        QTableWidget *table = nullptr;
        QSlider *slider = nullptr;

        // The host name is set before start so the controller reports it while the dialog reads
        // logs. Returns false only if the fixture fails to start.
        bool open()
        {
            f.c.sim.setParameter("system hostname", Host);
            if (!f.start())
                return false;
            report.reset(new ExportConfiguration(f.c.io.get(), nullptr, &f.c.versions));
            dialog.reset(new ExportSystemInformation(nullptr, f.c.io.get(), report.get()));
            table = dialog->findChild<QTableWidget *>("tableWidget");
            slider = dialog->findChild<QSlider *>("horizontalSlider");
            dialog->prepare();
            return true;
        }
        // Unregisters the report's receiver in the destructor body, which runs before any member
        // is destroyed, so no message reaches a report that is being torn down.
        ~Dialog()
        {
            if (report)
                report->unregisterReceiver();
        }
        QString sizeLabel() const { return dialog->findChild<QLabel *>("label_sumByte")->text(); }
        QString status() const { return dialog->findChild<QLabel *>("label_status")->text(); }
        QPushButton *button(const char *name) const { return dialog->findChild<QPushButton *>(name); }
    };

private slots:
    void initTestCase()
    {
        ExportSystemInformation::setToday([] { return Today; });
    }

    // Empty std::function values restore the real size question and save dialog for the next test.
    void cleanup()
    {
        QDir(QDir::homePath() + "/.OXA").removeRecursively();
        QDir(QDir::homePath() + "/Desktop").removeRecursively();
        ConfigFileDialogs::setSaveFileNameFunction({});
        ExportSystemInformation::setSizeQuestion({});
    }

    // The controller's logs of the last 30 days, version folders newest
    // first; the last three days selected; the slider reaches the oldest.
    void listsAndSelectsOnOpening()
    {
        // Age 31 lies outside the 30 days and must not be listed.
        for (int age : {0, 1, 2, 5, 31})
            addLog("v2.14.1", age);
        addLog("v2.14.1", 0, 10, "other");
        addLog("v2.14.1", 0, 10, "ctrlX1");   // what the raw host text would match
        addLog("v2.10", 3);
        addLog("v2.9.0", 25);
        addLog("v2.x", 1);
        Dialog d;
        QVERIFY(d.open());
        // Version folders are ordered by number, so v2.10 comes before v2.9.0, and v2.x, which is
        // not numeric, comes last.
        QCOMPARE(column(d.table, 1), QStringList({"v2.14.1", "v2.14.1", "v2.14.1", "v2.14.1", "v2.10", "v2.9.0", "v2.x"}));
        QCOMPARE(column(d.table, 5), QStringList({"2026-03-15", "2026-03-14", "2026-03-13", "2026-03-10", "2026-03-12",
                                                  "2026-02-18", "2026-03-14"}));
        QCOMPARE(d.table->item(0, 2)->text(), QString("10 Byte"));
        QCOMPARE(d.table->item(0, 3)->text(), userDataFolder() + "/v2.14.1/logs/events-2026-03-15_ctrl1.log");
        for (int hidden : {3, 4, 5})
            QVERIFY(d.table->isColumnHidden(hidden));
        // The oldest listed log is 25 days old (2026-02-18), and the slider and spin box reach 26.
        QCOMPARE(d.slider->maximum(), 26);
        QCOMPARE(d.dialog->findChild<QSpinBox *>("spinBox")->maximum(), 26);
        QCOMPARE(d.slider->value(), 3);
        // Slider value 3 selects ages 0 to 2 in every version folder: three v2.14.1 logs plus the
        // v2.x log from 2026-03-14.
        QCOMPARE(selectedFiles(d.table), QStringList({"events-2026-03-15_ctrl1.log", "events-2026-03-14_ctrl1.log",
                                                      "events-2026-03-13_ctrl1.log", "events-2026-03-14_ctrl1.log"}));
        // 51200 bytes are counted for the report itself, plus the four selected 10-byte logs:
        // 51240.
        QCOMPARE(d.dialog->estimatedSize(), 51200.0 + 40);
    }

    // A start with "-host <address>" logs without a host text; those logs
    // are listed and chosen by their days like the controller's own.
    void offersTheLogsOfHostStarts()
    {
        addLog("v2.14.1", 0);
        addLog("v2.14.1", 1, 10, "");
        addLog("v2.14.1", 4, 10, "");
        addLog("v2.10", 2, 10, "");
        Dialog d;
        QVERIFY(d.open());
        // Logs with an empty host part are listed under their own dates, and the age-4 log
        // (2026-03-11) appears but is not selected by the opening slider value.
        QCOMPARE(column(d.table, 0), QStringList({"events-2026-03-15_ctrl1.log", "events-2026-03-14_.log",
                                                  "events-2026-03-11_.log", "events-2026-03-13_.log"}));
        QCOMPARE(column(d.table, 1), QStringList({"v2.14.1", "v2.14.1", "v2.14.1", "v2.10"}));
        QCOMPARE(selectedFiles(d.table), QStringList({"events-2026-03-15_ctrl1.log", "events-2026-03-14_.log",
                                                      "events-2026-03-13_.log"}));
        // Three selected 10-byte logs on top of the 51200 base.
        QCOMPARE(d.dialog->estimatedSize(), 51200.0 + 30);
    }

    void sliderRangeIsAtLeastTen()
    {
        addLog("v2.14.1", 4);
        Dialog d;
        QVERIFY(d.open());
        // With a single log 4 days old the range would be smaller, so it is raised to 10. The log
        // lies beyond the opening selection, and the label shows the base alone as 50.0 kB.
        QCOMPARE(d.slider->maximum(), 10);
        QVERIFY(selectedFiles(d.table).isEmpty());
        QCOMPARE(d.sizeLabel(), QString("estimated size: 50.0 kB  "));
    }

    // A hand selection moves the slider to the oldest selected day without
    // changing the selection.
    void handSelectionMovesTheSlider()
    {
        for (int age : {0, 1, 5, 8})
            addLog("v2.14.1", age);
        Dialog d;
        QVERIFY(d.open());
        // Clear sets the slider to 0 and empties the selection first, so the hand selection below
        // starts from nothing.
        d.button("pushButton_clear")->click();
        QCOMPARE(d.slider->value(), 0);
        QVERIFY(selectedFiles(d.table).isEmpty());
        // Row 2 is the age-5 log (2026-03-10). The slider follows to 5, but the selection stays
        // that one row.
        d.table->selectionModel()->select(d.table->model()->index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(d.slider->value(), 5);
        QCOMPARE(selectedFiles(d.table), QStringList({"events-2026-03-10_ctrl1.log"}));
        // Clear is off after a hand selection; a second click on the row
        // takes it back.
        QVERIFY(!d.button("pushButton_clear")->isEnabled());
        // Deselecting the only selected row sends the slider back to 0; selecting row 0 (today)
        // then moves it to 1.
        d.table->selectionModel()->select(d.table->model()->index(2, 0),
                                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        QCOMPARE(d.slider->value(), 0);
        d.table->selectionModel()->select(d.table->model()->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(d.slider->value(), 1);
        // Select all goes through the slider.
        d.button("pushButton_selectAll")->click();
        // Select all sets the slider to its maximum, 10 here because the oldest log is only 8 days
        // old, and that selects all four logs.
        QCOMPARE(d.slider->value(), 10);
        QCOMPARE(selectedFiles(d.table).size(), 4);
        QVERIFY(!d.button("pushButton_selectAll")->isEnabled());
    }

    void sizeEstimate()
    {
        for (int age : {0, 1, 2})
            addLog("v2.14.1", age, 100000);
        Dialog d;
        QVERIFY(d.open());
        // Three 100000-byte logs plus the 51200 base make 351200 bytes; 351200 / 1024 = 342.97,
        // shown as 343.0 kB.
        QCOMPARE(d.sizeLabel(), QString("estimated size: 343.0 kB  "));
    }

    // Only an estimate above 10 MB asks; the answer Cancel ends the export.
    void largeFileQuestion_data()
    {
        QTest::addColumn<qint64>("logSize");
        QTest::addColumn<bool>("asks");
        // The log size is chosen so that log plus base is exactly 10485760 bytes; at that size
        // there is no question and the save dialog opens, while one byte more asks first.
        QTest::newRow("exactly 10 MB") << qint64(10485760 - 51200) << false;
        QTest::newRow("one byte more") << qint64(10485760 - 51200 + 1) << true;
    }

    void largeFileQuestion()
    {
        QFETCH(qint64, logSize);
        QFETCH(bool, asks);
        addLog("v2.14.1", 0, logSize);
        Dialog d;
        QVERIFY(d.open());
        int questions = 0, fileDialogs = 0;
        // Answering false stands for Cancel, so when the question comes no save dialog follows.
        // The save function returns an empty name, which ends the export without writing.
        ExportSystemInformation::setSizeQuestion([&](QWidget *) { ++questions; return false; });
        ConfigFileDialogs::setSaveFileNameFunction([&](QWidget *, const QString &, const QString &, const QString &) {
            ++fileDialogs;
            return QString();
        });
        d.button("pushButton_save")->click();
        QCOMPARE(questions, asks ? 1 : 0);
        QCOMPARE(fileDialogs, asks ? 0 : 1);
    }

    void proposedFile_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::newRow("desktop") << true;
        QTest::newRow("no desktop folder") << false;
    }

    // The file offered, and what the export writes there.
    void proposedFile()
    {
        QFETCH(bool, desktop);
        // Without the Desktop folder the proposed file falls back to the home folder.
        if (desktop)
            QVERIFY(QDir::home().mkdir("Desktop"));
        const QString log = addLog("v2.14.1", 0);
        Dialog d;
        QVERIFY(d.open());
        // Feeds the report a version message through the fixture's connection before the export.
        d.f.c.io->sendMessage("ConfigurationsModule", "Milvor2", 1, "v2.14.1 2026-01-05|GUI X;v1.0.0");
        QString proposed, caption, filter;
        const QString path = QDir::homePath() + "/info.txt";
        ConfigFileDialogs::setSaveFileNameFunction(
            [&](QWidget *, const QString &c, const QString &start, const QString &f) {
                caption = c;
                proposed = start;
                filter = f;
                return path;
            });
        d.button("pushButton_save")->click();
        QCOMPARE(proposed, QDir::homePath() + (desktop ? "/Desktop" : "") + "/Milvor2_Systeminfo-2026-03-15.txt");
        QCOMPARE(caption, QString("Export System Information"));
        QCOMPARE(filter, QString("Text files (*.txt)"));
        QCOMPARE(d.status(), QString("Writing file 'info.txt' ... complete."));
        QCOMPARE(d.dialog->findChild<QProgressBar *>("progressBar")->value(), 3);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file opens with a banner naming the controller version and ends with each log's
        // content (the ten 'x' bytes) followed by a closing banner that names the log and its
        // version folder.
        QVERIFY(bytes.startsWith(QByteArray(30, '*') + "<BOF> v2.14.1 <BOF>" + QByteArray(31, '*') + "\n"));
        QVERIFY(bytes.endsWith("xxxxxxxxxx\n" + QByteArray(15, '*') + "<EOF> events-2026-03-15_ctrl1.log - v2.14.1 <EOF>"
                               + QByteArray(16, '*') + "\n\n"));
        // Exporting copies the log; the source file stays in place.
        QVERIFY(QFileInfo(log).exists());
    }

    // The earlier file stays whole until the new one is: the export goes to
    // a file beside it that takes its place at the end, and nothing else is
    // left in the folder.
    void earlierFileIsReplacedWhole()
    {
        addLog("v2.14.1", 0);
        QDir().mkpath(QDir::homePath() + "/exports");
        const QString path = QDir::homePath() + "/exports/info.txt";
        {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier report\n");
        }
        Dialog d;
        QVERIFY(d.open());
        QStringList seenDuringExport;
        std::mutex seenLock;
        // Armed only once the save function has run, so queries sent before the export do not
        // count.
        std::atomic<bool> armed{false};
        // Runs in the simulator's thread for the commands that reach its
        // parameter store; the first of the report looks at the file.
        d.f.c.sim.addCommandHandler([&](SimState &, const QByteArray &command, QByteArray *) {
            // The handler runs in the simulator thread while the test thread reads the list after
            // the export, hence the mutex around both.
            std::lock_guard<std::mutex> lock(seenLock);
            // Only the first get of the export is recorded; at that moment the earlier file must
            // still be on disk and unchanged.
            if (armed && command.startsWith("milvor2 get ") && seenDuringExport.isEmpty()) {
                QFile now(path);
                seenDuringExport << (now.open(QIODevice::ReadOnly) ? QString::fromLatin1(now.readAll()) : "<none>");
            }
            return false;
        });
        ConfigFileDialogs::setSaveFileNameFunction(
            [&](QWidget *, const QString &, const QString &, const QString &) {
                armed = true;
                return path;
            });
        d.button("pushButton_save")->click();
        QCOMPARE(d.status(), QString("Writing file 'info.txt' ... complete."));
        {
            std::lock_guard<std::mutex> lock(seenLock);
            QCOMPARE(seenDuringExport, QStringList{"earlier report\n"});
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains("earlier report"));
        QVERIFY(bytes.contains("<EOF> events-"));
        // Listing hidden files too shows that no temporary file is left beside the result.
        QCOMPARE(QDir(QDir::homePath() + "/exports").entryList(QDir::Files | QDir::Hidden), QStringList{"info.txt"});
        // The replacing file must still be readable by others.
        QVERIFY(file.permissions() & QFileDevice::ReadOther);
    }

    // A connection lost in the middle of the report: the file holds error
    // lines where settings belong, and the status says so.
    void lostConnectionMakesTheFileIncomplete()
    {
        addLog("v2.14.1", 0);
        Dialog d;
        QVERIFY(d.open());
        // The simulator drops the connection when this query arrives, partway through the report's
        // settings.
        d.f.c.sim.closeOnCommand("milvor2 get camera number_of_cameras");
        const QString path = QDir::homePath() + "/lost.txt";
        ConfigFileDialogs::setSaveFileNameFunction(
            [&](QWidget *, const QString &, const QString &, const QString &) { return path; });
        ModalAnswerer op;
        // Answers every message box that the lost connection raises with OK, so the click returns.
        op.answerAlways("OK");
        d.button("pushButton_save")->click();
        QCOMPARE(d.status(), QString("Writing file 'lost.txt' ... incomplete."));
        QVERIFY(QFile::exists(path));
    }

    // At its opening and after an export, as the operator sees it: every
    // text whole.
    void showsItsTextsWhole()
    {
        for (int age : {0, 1, 2, 5})
            addLog("v2.14.1", age, 123456);
        addLog("v2.10", 3);
        Dialog d;
        QVERIFY(d.open());
        d.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.dialog.get()));
        // Texts that do not fit their widgets are collected once at opening and once after the
        // export.
        QStringList clipped = clippedTexts(d.dialog.get());
        QVERIFY(saveScreenshot(d.dialog.get(), "exportsysteminformation"));
        const QString path = QDir::homePath() + "/Milvor2_Systeminfo-2026-03-15.txt";
        ConfigFileDialogs::setSaveFileNameFunction(
            [&](QWidget *, const QString &, const QString &, const QString &) { return path; });
        d.button("pushButton_save")->click();
        QCOMPARE(d.status(), QString("Writing file 'Milvor2_Systeminfo-2026-03-15.txt' ... complete."));
        clipped << clippedTexts(d.dialog.get());
        QVERIFY(saveScreenshot(d.dialog.get(), "exportsysteminformation-done"));
        // A text clipped in both states counts once in the failure message.
        clipped.removeDuplicates();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QFile::remove(path);
    }

    // The report's warning, and no "complete." for a file nobody can write.
    void unwritableFile()
    {
        addLog("v2.14.1", 0);
        Dialog d;
        QVERIFY(d.open());
        ConfigFileDialogs::setSaveFileNameFunction([&](QWidget *, const QString &, const QString &, const QString &) {
            // The folder does not exist, so the file cannot be created.
            return QDir::homePath() + "/missing/folder/info.txt";
        });
        ModalAnswerer op;
        op.then(op.box("OK"));
        d.button("pushButton_save")->click();
        QCOMPARE(op.boxes(), QStringList({"Log Settings|You don't have the rights to write to this location.\n"
                                          " Please choose another location."}));
        QCOMPARE(d.status(), QString("Writing file 'info.txt' ... failed."));
        // Save stays enabled so the operator can choose another location.
        QVERIFY(d.button("pushButton_save")->isEnabled());
    }
};

MILVOR2_TEST_MAIN(TestExportSystemInformation)
#include "tst_exportsysteminformation.moc"
