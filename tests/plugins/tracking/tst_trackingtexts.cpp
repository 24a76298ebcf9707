// The controller texts of the tracking plugin taken apart and put
// together, and its preferences file, without a controller.

#include "backendversions.h"
#include "bodyadmintexts.h"
#include "keptfiles.h"
#include "testmain.h"
#include "testvalues.h"
#include "trackingpreferences.h"
#include "trackingtexts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened, so a kept copy that is
// absent never matches non-empty row content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates, so a second write replaces the old content instead of leaving its tail behind; a
// failed open records a test failure.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

}

// Drives the text builders and parsers and the preferences reader and writer as plain functions;
// each slot with a _data twin runs once per row, and QFETCH and QTEST pick the columns by name.
class TestTrackingTexts : public QObject
{
    Q_OBJECT

private slots:
    // For the compact model the rows probe software around 2.9.4 and protocol around 1.3, and in
    // them it never gets hands; for model "10" vidavododivOdavs turns on between protocol 1.2 and
    // 1.3, and hands between 0.16.9 and 0.17. A -1 part stands for a part the version text lacks,
    // as in "compact 2.9 no patch".
    void tabsFollowModelAndVersions_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<VersionTriple>("software");
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<bool>("vidavododivOdavs");
        QTest::addColumn<bool>("hands");
        const QString compact = "ZENTIQ";
        QTest::newRow("compact 2.9.3") << compact << VersionTriple(2, 9, 3) << VersionTriple(1, 3, 0) << false << false;
        QTest::newRow("compact 2.9.4") << compact << VersionTriple(2, 9, 4) << VersionTriple(1, 3, -1) << true << false;
        QTest::newRow("compact 2.9 no patch") << compact << VersionTriple(2, 9, -1) << VersionTriple(1, 21, 0) << false
                                              << false;
        QTest::newRow("compact 2.10") << compact << VersionTriple(2, 10, 0) << VersionTriple(1, 2, 9) << false << false;
        QTest::newRow("compact 3.0") << compact << VersionTriple(3, 0, 0) << VersionTriple(1, 21, 0) << true << false;
        QTest::newRow("other 1.2") << "10" << VersionTriple(2, 14, 1) << VersionTriple(1, 2, 0) << false << true;
        QTest::newRow("other 1.3") << "10" << VersionTriple(2, 0, 0) << VersionTriple(1, 3, -1) << true << true;
        QTest::newRow("other 0.16") << "10" << VersionTriple(2, 0, 0) << VersionTriple(0, 16, 9) << false << false;
        QTest::newRow("other 0.17") << "10" << VersionTriple(2, 0, 0) << VersionTriple(0, 17, -1) << false << true;
    }

    // Only model, software and protocol vary; the third version is held at 1.0.0 in every row.
    void tabsFollowModelAndVersions()
    {
        QFETCH(QString, model);
        QFETCH(VersionTriple, software);
        QFETCH(VersionTriple, protocol);
        const AdminTabSet set = adminTabsFor(BackendVersions(software, protocol, VersionTriple(1, 0, 0), model));
        QTEST(set.vidavododivOdavs, "vidavododivOdavs");
        QTEST(set.hands, "hands");
    }

    // vendorModel joins vendor and model with one blank, so " " means both are empty. A serial
    // port comes out upper-case with COM0 when the digits or the port word are missing; a radio
    // serial is padded with leading zeros to five digits ("123" gives "00123"), cut to its first
    // five ("1234567" gives "12345") or "00000" when absent.
    void hovrikDeviceTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("vendorModel");
        QTest::newRow("none") << "none" << int(HovrikDevice::None) << "" << "" << " ";
        QTest::newRow("serial port") << "hovrik1 com12" << int(HovrikDevice::SerialPort) << "COM12" << "" << " ";
        QTest::newRow("port without digits") << "hovrik1 com" << int(HovrikDevice::SerialPort) << "COM0" << "" << " ";
        QTest::newRow("port without word") << "hovrik1" << int(HovrikDevice::SerialPort) << "COM0" << "" << " ";
        QTest::newRow("radio, short serial") << "radio oxa hv2 123" << int(HovrikDevice::Radio) << "" << "00123"
                                             << "oxa hv2";
        QTest::newRow("radio, long serial") << "radio oxa hv2 1234567" << int(HovrikDevice::Radio) << "" << "12345"
                                            << "oxa hv2";
        QTest::newRow("radio, no serial") << "radio oxa" << int(HovrikDevice::Radio) << "" << "00000" << "oxa ";
    }

    void hovrikDeviceTexts()
    {
        QFETCH(QString, text);
        const HovrikDevice device = parseHovrikDevice(text);
        // The kind is compared as int because the column was declared int, and QTEST needs the
        // column type to match.
        QTEST(int(device.kind), "kind");
        QTEST(device.port, "port");
        QTEST(device.serial, "serial");
        QTEST(device.vendor + ' ' + device.model, "vendorModel");
    }

    // A reply "b<n>" becomes "MR<n>" without leading zeros ("b02" gives "MR2"); "none" and an
    // empty failed read both give an empty cell.
    void referenceOfTool_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("cell");
        QTest::newRow("b02") << "b02" << "MR2";
        QTest::newRow("b3") << "b3" << "MR3";
        QTest::newRow("b12") << "b12" << "MR12";
        QTest::newRow("none") << "none" << "";
        QTest::newRow("failed read") << "" << "";
    }

    void referenceOfTool()
    {
        QFETCH(QString, reply);
        QTEST(referenceIdText(reply), "cell");
    }

    // The index passed in is zero-based and is sent one higher: 9 becomes "b10" or "|10|", 3
    // becomes the two-digit "b04", 0 becomes "|1|". Body adjustment maps "Custom" to "calibrated"
    // and "not calibrated" to "uncalibrated", while the hybrid calibration passes its text through
    // unchanged.
    void openDialogMessages()
    {
        QCOMPARE(openRigidlearnText("standard", 9), QString("OpenRigidlearnDialog standard b10"));
        QCOMPARE(openRigidlearnText("standard", 3), QString("OpenRigidlearnDialog standard b04"));
        QCOMPARE(openBodyAdjustmentText("standard", 9, "Custom"), QString("OpenBodyAdjustmentDialog standard|10|calibrated"));
        QCOMPARE(openBodyAdjustmentText("hovrik", 0, "not calibrated"),
                 QString("OpenBodyAdjustmentDialog hovrik|1|uncalibrated"));
        QCOMPARE(openHybridBodyCalibrationText("standard", 1, "Target Library, re-calibrated"),
                 QString("OpenHybridBodyCalibration standard|2|Target Library, re-calibrated"));
    }

    // A reply holds up to three flag and angle pairs in axis order; missing words leave an axis
    // off at 0. "yes  5 yes" shows an empty word between the two blanks takes a place: the first
    // angle is empty and reads 0, "5" lands as the second flag and counts as off, and "yes" lands
    // as the second angle and reads 0. Only lower-case "yes" turns an axis on, yet the angles
    // after "Yes" and "YES" are still read.
    void fixedAngleReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("angles");
        QTest::newRow("six words") << "yes 10.5 no -3 yes 0.045" << "yes no yes" << "10.50 -3.00 0.05";
        QTest::newRow("all off") << "no 0.000000 no 0.000000 no 0.000000" << "no no no" << "0.00 0.00 0.00";
        QTest::newRow("short") << "yes 12" << "yes no no" << "12.00 0.00 0.00";
        QTest::newRow("empty") << "" << "no no no" << "0.00 0.00 0.00";
        QTest::newRow("double blank keeps places") << "yes  5 yes" << "yes no no" << "0.00 0.00 0.00";
        QTest::newRow("angle not a number") << "yes abc no 1" << "yes no no" << "0.00 1.00 0.00";
        QTest::newRow("flag case") << "Yes 1 YES 2 yes 3" << "no no yes" << "1.00 2.00 3.00";
    }

    // Also checks that hasFixedAngle on the raw reply agrees with at least one axis coming out on.
    void fixedAngleReplies()
    {
        QFETCH(QString, reply);
        const FixedAngles angles = parseFixedAngles(reply);
        QStringList flags, values;
        for (int k = 0; k < 3; ++k) {
            flags << (angles.axisOn[k] ? "yes" : "no");
            values << angleText(angles.angle[k]);
        }
        QTEST(flags.join(' '), "flags");
        QTEST(values.join(' '), "angles");
        QCOMPARE(hasFixedAngle(reply), flags.contains("yes"));
    }

    // Accepted angles lie in -20..20 inclusive and are shown with two decimals; anything out of
    // range, not a number, empty or written with a decimal comma is shown as 0.00, and -7.257 is
    // shown as -7.26.
    void typedAnglesAreChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above the limit") << "25" << "0.00";
        QTest::newRow("lower limit") << "-20" << "-20.00";
        QTest::newRow("upper limit") << "20" << "20.00";
        QTest::newRow("just above") << "20.001" << "0.00";
        QTest::newRow("single precision rounding") << "0.045" << "0.05";
        QTest::newRow("text") << "abc" << "0.00";
        QTest::newRow("empty") << "" << "0.00";
        QTest::newRow("decimal comma") << "1,5" << "0.00";
        QTest::newRow("negative") << "-7.257" << "-7.26";
    }

    void typedAnglesAreChecked()
    {
        QFETCH(QString, typed);
        QTEST(checkedAngleText(typed), "shown");
    }

    // The rows fix the axis numbering as +x 0, -x 1, +y 2, -y 3, +z 4, -z 5, and -1 for anything
    // else. Missing words and words that are not numbers read as 0, so "1 0" is +x and "abc 1 0"
    // is +y; extra blanks are skipped, and the text always shows three decimals in mm.
    void centralAxis_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("z") << "0 0 1" << 4 << "x = 0.000 mm, y = 0.000 mm, z = 1.000 mm";
        QTest::newRow("-x") << "-1.000 0.000 0.000" << 1 << "x = -1.000 mm, y = 0.000 mm, z = 0.000 mm";
        QTest::newRow("-y") << "0.000 -1.000 0.000" << 3 << "x = 0.000 mm, y = -1.000 mm, z = 0.000 mm";
        QTest::newRow("not an axis") << "0.5 0 0.5" << -1 << "x = 0.500 mm, y = 0.000 mm, z = 0.500 mm";
        QTest::newRow("word not a number") << "abc 1 0" << 2 << "x = 0.000 mm, y = 1.000 mm, z = 0.000 mm";
        QTest::newRow("two words") << "1 0" << 0 << "x = 1.000 mm, y = 0.000 mm, z = 0.000 mm";
        QTest::newRow("extra blanks") << "  0   0   -1 " << 5 << "x = 0.000 mm, y = 0.000 mm, z = -1.000 mm";
    }

    // parseCentralAxis fills all three entries, as the rows with fewer words show. For a
    // recognised axis the index is also turned back into a unit vector, which must map to the same
    // index, so the two functions stay inverses.
    void centralAxis()
    {
        QFETCH(QString, reply);
        QFETCH(int, index);
        double vector[3];
        parseCentralAxis(reply, vector);
        QCOMPARE(centralAxisIndex(vector), index);
        QTEST(centralAxisText(vector), "text");
        if (index >= 0) {
            double unit[3];
            centralAxisVector(index, unit);
            QCOMPARE(centralAxisIndex(unit), index);
        }
    }

    // Each row gives file bytes, the two values the reader must come to and a part of the expected
    // message, where %1 stands for the file path and an empty error means no message. The 30 MB
    // row is 30 << 20 = 31457280 blanks, far above the 262144-byte limit named in the message.
    void preferencesAreReadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("fixedAngle");
        QTest::addColumn<bool>("showRestart");
        QTest::addColumn<QString>("error");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        QTest::newRow("both set") << head + "<MILVOR><FIXED_ANGLE VISIBLE=\"true\"/>"
                                            "<AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"false\"/></MILVOR>"
                                  << true << true << "";
        QTest::newRow("defaults") << head + "<MILVOR><FIXED_ANGLE/><AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"true\"/></MILVOR>"
                                  << false << false << "";
        QTest::newRow("empty root") << head + "<MILVOR/>" << false << false << "";
        QTest::newRow("restart shown, fixed angle missing")
            << head + "<MILVOR><AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"false\"/></MILVOR>" << false << true << "";
        QTest::newRow("comment after fixed angle")
            << head + "<MILVOR><FIXED_ANGLE VISIBLE=\"true\"/><!-- note --><AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"no\"/></MILVOR>"
            << false << true << "";
        QTest::newRow("comment before fixed angle")
            << head + "<MILVOR><!-- note --><FIXED_ANGLE VISIBLE=\"true\"/></MILVOR>" << true << false << "";
        QTest::newRow("other element ignored")
            << head + "<MILVOR><FIXED_ANGLE VISIBLE=\"true\"/><OTHER/></MILVOR>" << true << false << "";
        QTest::newRow("wrong root") << head + "<OTHER><FIXED_ANGLE VISIBLE=\"true\"/></OTHER>" << false << false
                                    << "The file doesn't look like a valid preferences file. Using built-in values";
        QTest::newRow("malformed") << QByteArray("<MILVOR><FIXED_ANGLE VISIBLE=\"true\">") << false << false
                                   << "(Line 1, Column 37) :";
        // A parser that recursed once per level would run out of stack.
        QTest::newRow("80000 deep") << "<MILVOR>" + QByteArray("<a>").repeated(80000) << false << false
                                     << "(Line 1, Column 56) :\nelements are nested deeper than 16 levels";
        // Refused before parsing: no place in the file.
        QTest::newRow("30 MB") << head + "<MILVOR><FIXED_ANGLE VISIBLE=\"true\"/>" + QByteArray(30 << 20, ' ') + "</MILVOR>"
                               << false << false << "%1 :\nthe file is larger than 262144 bytes. Using built-in values";
    }

    // fileStays starts true so that the check after the read shows the reader cleared it; every
    // row expects false.
    void preferencesAreReadAsWritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString file = dir.filePath(trackingPreferencesFileName());
        writeFile(file, content);
        // Built-in values that the file must override (or, on an error, keep
        // except the fixed angle).
        TrackingPreferences preferences;
        preferences.fixedAngleVisible = true;
        QString message;
        bool fileStays = true;
        readTrackingPreferences(file, &preferences, &message, &fileStays);
        QTEST(preferences.fixedAngleVisible, "fixedAngle");
        QTEST(preferences.showAutoRestart, "showRestart");
        // Holds on errors too, since a broken file is moved away and no longer stays.
        QVERIFY(!fileStays);
        const QStringList kept = keptFiles(file);
        if (error.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(kept, QStringList());
        } else {
            // The row text is copied before replace, since QString::replace changes the string it
            // is called on.
            QVERIFY2(message.contains(QString(error).replace("%1", file)), qPrintable(message));
            QVERIFY(message.startsWith("Error: Loading tracking settings preferences"));
            QVERIFY(message.contains(file));
            // Kept aside whole before the dialog writes its values.
            QCOMPARE(kept.size(), 1);
            QVERIFY2(message.endsWith(". Using built-in values. The file was kept as " + kept.first()), qPrintable(message));
            QVERIFY(readFile(kept.first()) == content);
            QVERIFY(!QFile::exists(file));
        }
    }

    // An absent file is no error: the message, preset to "unchanged?" so that a reader leaving it
    // alone would fail, must come back empty; the preset fixed angle stays true and
    // showAutoRestart comes out false.
    void missingPreferencesKeepBuiltInValues()
    {
        QTemporaryDir dir;
        TrackingPreferences preferences;
        preferences.fixedAngleVisible = true;
        QString message = "unchanged?";
        bool fileStays = true;
        readTrackingPreferences(dir.filePath("absent.xml"), &preferences, &message, &fileStays);
        QVERIFY(!fileStays);
        QVERIFY(preferences.fixedAngleVisible);
        QVERIFY(!preferences.showAutoRestart);
        QCOMPARE(message, QString());
    }

    // The expected bytes pin the layout: declaration line, four-blank indent, trailing newline. A
    // false fixed angle is written as a bare FIXED_ANGLE, and HIDE holds the opposite of
    // showRestart.
    void writtenFileIsWellFormedAndRoundTrips_data()
    {
        QTest::addColumn<bool>("fixedAngle");
        QTest::addColumn<bool>("showRestart");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("built in") << false << false
                                  << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n"
                                                "    <FIXED_ANGLE/>\n    <AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"true\"/>\n"
                                                "</MILVOR>\n");
        QTest::newRow("both") << true << true
                              << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n"
                                            "    <FIXED_ANGLE VISIBLE=\"true\"/>\n"
                                            "    <AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"false\"/>\n</MILVOR>\n");
    }

    // The folder is several levels deep and does not exist yet, so the writer must create all of
    // it. QSKIP ends the test, so the xmllint check and the read back below run only where xmllint
    // is installed.
    void writtenFileIsWellFormedAndRoundTrips()
    {
        QFETCH(bool, fixedAngle);
        QFETCH(bool, showRestart);
        QTemporaryDir dir;
        const QString folder = dir.filePath("modules/trackingsettings/v2.2.5/config");
        TrackingPreferences written;
        written.fixedAngleVisible = fixedAngle;
        written.showAutoRestart = showRestart;
        QString error;
        QVERIFY(writeTrackingPreferences(folder, written, &error));
        const QString file = QDir(folder).filePath(trackingPreferencesFileName());
        QTEST(readFile(file), "expected");

        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        if (xmllint.isEmpty())
            QSKIP("xmllint is not installed");
        QProcess lint;
        lint.start(xmllint, {"--noout", file});
        // Waits up to 10 seconds for xmllint; with --noout a zero exit code means the file parsed.
        QVERIFY(lint.waitForFinished(10000));
        QCOMPARE(lint.exitCode(), 0);

        TrackingPreferences read;
        bool fileStays = true;
        readTrackingPreferences(file, &read, &error, &fileStays);
        QVERIFY(!fileStays);
        QCOMPARE(read.fixedAngleVisible, fixedAngle);
        QCOMPARE(read.showAutoRestart, showRestart);
    }

    // The first write makes a file whose own permissions are never touched, so the second write
    // can fail only because nothing new can be added in the folder; afterwards the old bytes must
    // be unchanged and, counting hidden files, no other file may be left behind.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("config");
        TrackingPreferences preferences;
        preferences.fixedAngleVisible = true;
        QString error;
        QVERIFY(writeTrackingPreferences(folder, preferences, &error));
        const QString file = QDir(folder).filePath(trackingPreferencesFileName());
        const QByteArray before = readFile(file);

        // A folder that takes no new files: the replacement cannot be made.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // If the folder still reports writable and a probe file can be created, folder permissions
        // are not enforced for this user, so the test restores them and skips.
        if (QFileInfo(folder).isWritable() && QFile(QDir(folder).filePath("probe")).open(QIODevice::WriteOnly)) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("running with rights that ignore folder permissions");
        }
        preferences.fixedAngleVisible = false;
        QVERIFY(!writeTrackingPreferences(folder, preferences, &error));
        // Write access is given back before the comparisons, since a failing QCOMPARE returns at
        // once and would otherwise leave a folder that QTemporaryDir cannot clear.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(error, QString("Error: Writing tracking preferences. File %1 cannot be opened for writing").arg(file));
        QCOMPARE(readFile(file), before);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{trackingPreferencesFileName()});
    }

    // A plain file sits where a parent folder would have to be, so the writer cannot create the
    // folder and must name it in the error.
    void folderThatCannotBeMadeIsReported()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath("blocker");
        writeFile(blocker, "a file where the folder should be");
        const QString folder = blocker + "/config";
        QString error;
        QVERIFY(!writeTrackingPreferences(folder, TrackingPreferences(), &error));
        QCOMPARE(error,
                 QString("Error: Writing tracking preferences. Directory %1 doesn't exist and cannot be created").arg(folder));
    }
};


MILVOR2_TEST_MAIN(TestTrackingTexts)
#include "tst_trackingtexts.moc"
