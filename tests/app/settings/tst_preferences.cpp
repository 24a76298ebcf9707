/*
 * Tests how Preferences are written to and read from the XML preferences file, and how faults are
 * handled. Each test builds a Fixture that points FrontendPaths at a temporary home folder and
 * program folder and gathers every warning through a sink. Writes are compared byte for byte with
 * documents built by milvor() and checked with xmllint. Reads start from known values and are
 * compared through values() or field(). Other tests cover how refused files are kept aside, the
 * single .bak backup, failed writes that leave the old file alone, and savePreferences refusing to
 * write when nothing was read.
 */
#include "filesizelimit.h"
#include "frontendpaths.h"
#include "preferencefile.h"
#include "preferences.h"
#include "safefilewriter.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// The preferences file: its exact form, reading with clamps and fallbacks,
// the reported faults and the safe replacement of the stored file.
class TestPreferences : public QObject
{
    Q_OBJECT

    struct Warning
    {
        QString title;
        QString text;
    };

    // A user folder and a program folder of their own, and the warnings.
    struct Fixture
    {
        // The paths live under this folder, so every file a test makes is removed with the
        // Fixture.
        QTemporaryDir dir;
        FrontendPaths paths;
        QList<Warning> warnings;

        // paths is assigned in the body because dir must be constructed first to provide its path.
        Fixture() { paths = FrontendPaths::forUser(dir.path() + "/home", dir.path() + "/program"); }
        WarningSink sink()
        {
            // The lambda captures this, so the Fixture must outlive every call made through the
            // sink. QTemporaryDir cannot be copied, so neither can the Fixture, and the pointer
            // cannot go stale through a copy.
            return [this](const QString &title, const QString &text) { warnings.append({title, text}); };
        }
        // Drops the titles, which the tests check on their own where they matter.
        QStringList texts() const
        {
            QStringList list;
            for (const Warning &w : warnings)
                list << w.text;
            return list;
        }
        // Creates the parent folders first, so a file can be put where no folder exists yet. A
        // failed open fails the test from inside this helper.
        static void put(const QString &path, const QByteArray &content)
        {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        void putUser(const QByteArray &content) { put(paths.preferencesFile(), content); }
        void putDefault(const QByteArray &content) { put(paths.defaultPreferencesFile(), content); }
        // Reads the user file, with the program folder's default file as the fallback, and sends
        // every warning to this Fixture.
        bool read(Preferences &prefs)
        {
            return readPreferences(prefs, paths.preferencesFile(), paths.defaultPreferencesFile(), sink());
        }
        bool write(Preferences &prefs)
        {
            // Builds the document from prefs and writes it into configFolder, which may not exist
            // yet; the write creates it.
            return writePreferences(buildPreferencesDocument(prefs), paths.configFolder, paths.preferencesFile(), sink());
        }
        // A missing file reads as "<missing>", so it never equals any expected content, not even
        // an empty file.
        QByteArray stored() const { return content(paths.preferencesFile()); }
        static QByteArray content(const QString &path)
        {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        }
    };

    // The header and root tags each end in a newline, just as the writer lays them out, so
    // expected documents are written as children only.
    static QByteArray milvor(const QByteArray &children)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n" + children + "</MILVOR>\n";
    }

    // children and a comment, so that the file milvor() makes of them has
    // the given size.
    static QByteArray paddedTo(int fileSize, const QByteArray &children)
    {
        // Measures the document with an empty comment ("<!---->", 7 bytes), then fills that
        // comment with as many x as are still missing. If milvor() of children plus the empty
        // comment is 100 bytes and fileSize is 110, rest is 10 and the file comes to exactly 110
        // bytes. qMax stops a negative fill; the file is then larger than asked.
        const int rest = fileSize - milvor(children + "<!---->").size();
        return children + "<!--" + QByteArray(qMax(0, rest), 'x') + "-->";
    }

    // Every field differs from its built-in value. The texts hold & and > to exercise escaping.
    // The timeout is given in microseconds and must be written as 2500 milliseconds.
    static Preferences everythingSet()
    {
        Preferences p;
        p.controllerIp = "192.168.0.10";
        p.controllerHostName = "ctrl-a";
        p.controllerMac = "00:11:22:33:44:55";
        p.fixHostnameOrIp = "ctrl-b";
        p.fixSubnet = "192.168.0.0/24";
        p.netRange = 0;
        p.cascadedSystem = true;
        p.lastFrontendUpdate = QDateTime(QDate(2018, 7, 24), QTime(10, 11, 12));
        p.showDynamicReflexSuppression = true;
        p.showService = true;
        p.commandLogEnabled = true;
        p.commandLogName = "cmd & log.txt";
        p.commandLogResponsePrefix = "> ";
        p.notifyOldFrontendOrBackend = false;
        p.externalCommandTimeoutUs = 2500000;
        return p;
    }

    // Every stored value as text, for comparing whole value sets.
    static QStringList values(const Preferences &p)
    {
        // The order must match the names in field(), which indexes into this list.
        return {p.controllerIp, p.controllerHostName, p.controllerMac, p.fixHostnameOrIp, p.fixSubnet,
                QString::number(p.netRange), QString::number(p.cascadedSystem),
                p.lastFrontendUpdate.toString(Qt::ISODate), QString::number(p.showDynamicReflexSuppression),
                QString::number(p.showService), QString::number(p.commandLogEnabled), p.commandLogName,
                p.commandLogResponsePrefix, QString::number(p.notifyOldFrontendOrBackend),
                QString::number(p.externalCommandTimeoutUs)};
    }

    static QString field(const Preferences &p, const QString &name)
    {
        static const QStringList names = {"ip", "host", "mac", "fix", "subnet", "netRange", "cascaded", "date",
                                          "reflex", "service", "logEnabled", "logName", "logPrefix", "notify",
                                          "timeoutUs"};
        // An unknown name gives index -1, so value() returns the fallback and the comparison fails
        // visibly.
        return values(p).value(names.indexOf(name), "<no such field>");
    }

private slots:
    // Checks the layout (four-space indents, the fixed comments), that netRange 0 is written as
    // "scan", that &amp; and &gt; are escaped, and that the timeout is converted from microseconds
    // to milliseconds. xmllint must exit with 0 on the written file. Reading it back must give the
    // same values and no warning.
    void writesTheExactDocument()
    {
        Fixture f;
        Preferences p = everythingSet();
        QVERIFY(f.write(p));
        const QByteArray expected = milvor(
            "    <LAST_TRACKBOX IP=\"192.168.0.10\" HOSTNAME=\"ctrl-a\" MAC=\"00:11:22:33:44:55\"/>\n"
            "    <TRACKBOX_SELECTION>\n"
            "        <FIX_HOSTNAME_OR_IP>ctrl-b</FIX_HOSTNAME_OR_IP>\n"
            "        <FIX_SUBNET>192.168.0.0/24</FIX_SUBNET>\n"
            "        <NET_RANGE>scan</NET_RANGE>\n"
            "        <!--Posible values for NET_RANGE: scan, specific_mox-->\n"
            "        <CASCADED_SYSTEM>true</CASCADED_SYSTEM>\n"
            "    </TRACKBOX_SELECTION>\n"
            "    <LAST_FRONTEND_UPDATE UPDATE_DATE=\"2018-07-24T10:11:12\"/>\n"
            "    <CAMERA_SETTINGS>\n"
            "        <SHOW_DYNAMIC_REFLEX_SUPPRESSION>true</SHOW_DYNAMIC_REFLEX_SUPPRESSION>\n"
            "    </CAMERA_SETTINGS>\n"
            "    <MENUE>\n"
            "        <SHOW_SERVICE>true</SHOW_SERVICE>\n"
            "    </MENUE>\n"
            "    <LOG_FILE>\n"
            "        <ENABLED>true</ENABLED>\n"
            "        <NAME>cmd &amp; log.txt</NAME>\n"
            "        <!--File name without path!-->\n"
            "        <RESPONSE_PREFIX>&gt; </RESPONSE_PREFIX>\n"
            "    </LOG_FILE>\n"
            "    <MISC>\n"
            "        <NOTIFY_OLD_FRONTEND_OR_BACKEND>false</NOTIFY_OLD_FRONTEND_OR_BACKEND>\n"
            "        <EXTERNAL_COMMAND_TIMEOUT_MS>2500</EXTERNAL_COMMAND_TIMEOUT_MS>\n"
            "    </MISC>\n");
        QCOMPARE(f.stored(), expected);
        QCOMPARE(QProcess::execute("xmllint", {"--noout", f.paths.preferencesFile()}), 0);

        Preferences back;
        QVERIFY(f.read(back));
        QCOMPARE(values(back), values(p));
        QVERIFY(f.warnings.isEmpty());
    }

    void writesBuiltInValuesWithoutOptionalSections()
    {
        Fixture f;
        Preferences p;
        // netRange 1 is written as "specific_mox". The date is fixed because a write stamps an
        // invalid date with the current time, which would make the bytes unpredictable.
        p.netRange = 1;
        p.lastFrontendUpdate = QDateTime(QDate(2018, 7, 24), QTime(0, 0, 0));
        QVERIFY(f.write(p));
        // With built-in values, LOG_FILE and MISC are left out entirely, while every other section
        // is always written.
        QCOMPARE(f.stored(), milvor(
            "    <LAST_TRACKBOX IP=\"\" HOSTNAME=\"\" MAC=\"\"/>\n"
            "    <TRACKBOX_SELECTION>\n"
            "        <FIX_HOSTNAME_OR_IP></FIX_HOSTNAME_OR_IP>\n"
            "        <FIX_SUBNET></FIX_SUBNET>\n"
            "        <NET_RANGE>specific_mox</NET_RANGE>\n"
            "        <!--Posible values for NET_RANGE: scan, specific_mox-->\n"
            "        <CASCADED_SYSTEM>false</CASCADED_SYSTEM>\n"
            "    </TRACKBOX_SELECTION>\n"
            "    <LAST_FRONTEND_UPDATE UPDATE_DATE=\"2018-07-24T00:00:00\"/>\n"
            "    <CAMERA_SETTINGS>\n"
            "        <SHOW_DYNAMIC_REFLEX_SUPPRESSION>false</SHOW_DYNAMIC_REFLEX_SUPPRESSION>\n"
            "    </CAMERA_SETTINGS>\n"
            "    <MENUE>\n"
            "        <SHOW_SERVICE>false</SHOW_SERVICE>\n"
            "    </MENUE>\n"));
        QCOMPARE(QProcess::execute("xmllint", {"--noout", f.paths.preferencesFile()}), 0);
    }

    // What a rewrite keeps and drops.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<int>("timeoutUs");
        QTest::addColumn<QByteArray>("sections");     // optional sections written
        QTest::addColumn<bool>("enabledBack");

        QTest::newRow("log settings kept") << "cmd.log" << true << true << 2000000 << QByteArray("LOG_FILE") << true;
        QTest::newRow("empty name drops log settings") << "" << true << true << 2000000 << QByteArray("") << false;
        QTest::newRow("timeout alone") << "" << false << true << 2500000 << QByteArray("MISC") << false;
        QTest::newRow("notify alone") << "" << false << false << 2000000 << QByteArray("MISC") << false;
    }

    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(bool, notify);
        QFETCH(int, timeoutUs);
        QFETCH(QByteArray, sections);
        QFETCH(bool, enabledBack);

        Fixture f;
        Preferences p;
        p.commandLogName = name;
        p.commandLogEnabled = enabled;
        p.notifyOldFrontendOrBackend = notify;
        p.externalCommandTimeoutUs = timeoutUs;
        QVERIFY(f.write(p));
        const QByteArray text = f.stored();
        // Each optional element is checked on its own: the notify element appears only when notify
        // is false, and the timeout element only away from the 2000000 µs built-in value.
        QCOMPARE(text.contains("<LOG_FILE>"), sections == "LOG_FILE");
        QCOMPARE(text.contains("<MISC>"), sections == "MISC");
        QCOMPARE(text.contains("NOTIFY_OLD_FRONTEND_OR_BACKEND"), !notify);
        QCOMPARE(text.contains("EXTERNAL_COMMAND_TIMEOUT_MS"), timeoutUs != 2000000);

        Preferences back;
        QVERIFY(f.read(back));
        QCOMPARE(back.commandLogEnabled, enabledBack);
        QCOMPARE(back.commandLogName, name);
        QCOMPARE(back.notifyOldFrontendOrBackend, notify);
        QCOMPARE(back.externalCommandTimeoutUs, timeoutUs);
    }

    void readsValues_data()
    {
        QTest::addColumn<QByteArray>("children");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("expected");

        // The file gives milliseconds and the reader stores microseconds. Values of zero or below,
        // non-numeric values and empty values fall back to 2000000 µs. Larger values are capped at
        // 2000000000 µs, so "2000000" ms, which would be 2000000000000 µs, becomes 2000000000. For
        // example, "1" becomes 1000.
        auto misc = [](const QByteArray &timeout) {
            return "<MISC><EXTERNAL_COMMAND_TIMEOUT_MS>" + timeout + "</EXTERNAL_COMMAND_TIMEOUT_MS></MISC>";
        };
        QTest::newRow("timeout 0") << misc("0") << "timeoutUs" << "2000000";
        QTest::newRow("timeout -5") << misc("-5") << "timeoutUs" << "2000000";
        QTest::newRow("timeout x") << misc("x") << "timeoutUs" << "2000000";
        QTest::newRow("timeout empty") << misc("") << "timeoutUs" << "2000000";
        QTest::newRow("timeout 1") << misc("1") << "timeoutUs" << "1000";
        QTest::newRow("timeout 2500") << misc("2500") << "timeoutUs" << "2500000";
        QTest::newRow("timeout 2000000") << misc("2000000") << "timeoutUs" << "2000000000";
        QTest::newRow("timeout five million") << misc("5000000") << "timeoutUs" << "2000000000";
        QTest::newRow("timeout beyond int") << misc("99999999999") << "timeoutUs" << "2000000000";

        auto selection = [](const QByteArray &child) { return "<TRACKBOX_SELECTION>" + child + "</TRACKBOX_SELECTION>"; };
        // Only the exact lowercase "specific_mox" reads as 1, and any other text reads as 0. When
        // the element is absent the value stays 1, which Preferences() must therefore start with.
        QTest::newRow("net range specific") << selection("<NET_RANGE>specific_mox</NET_RANGE>") << "netRange" << "1";
        QTest::newRow("net range other case") << selection("<NET_RANGE>Specific_mox</NET_RANGE>") << "netRange" << "0";
        QTest::newRow("net range absent") << selection("") << "netRange" << "1";
        QTest::newRow("cascaded true") << selection("<CASCADED_SYSTEM>true</CASCADED_SYSTEM>") << "cascaded" << "1";
        QTest::newRow("cascaded TRUE") << selection("<CASCADED_SYSTEM>TRUE</CASCADED_SYSTEM>") << "cascaded" << "0";
        QTest::newRow("subnet") << selection("<FIX_SUBNET>10.0.0.0</FIX_SUBNET>") << "subnet" << "10.0.0.0";
        // Values count only under their own parent. An element nested inside a value gives an
        // empty text, which replaces the starting "old".
        QTest::newRow("text under another parent") << QByteArray("<MENUE><FIX_SUBNET>10.0.0.0</FIX_SUBNET></MENUE>")
                                                    << "subnet" << "";
        QTest::newRow("element inside a value") << selection("<FIX_SUBNET><b>x</b></FIX_SUBNET>") << "subnet" << "";
        // MILVOR, MENUE and the outer a are three levels, and 13 more a elements make 16 levels,
        // the deepest depth that is still accepted.
        QTest::newRow("16 levels") << "<MENUE><SHOW_SERVICE>true</SHOW_SERVICE><a>" + QByteArray("<a>").repeated(13)
                                          + QByteArray("</a>").repeated(13) + "</a></MENUE>"
                                   << "service" << "1";
        // The padded file is 262144 bytes, exactly at the limit, and must still be read whole.
        QTest::newRow("256 kB whole") << paddedTo(256 * 1024, "<MENUE><SHOW_SERVICE>true</SHOW_SERVICE></MENUE>")
                                      << "service" << "1";

        QTest::newRow("notify false") << QByteArray("<MISC><NOTIFY_OLD_FRONTEND_OR_BACKEND>false</NOTIFY_OLD_FRONTEND_OR_BACKEND></MISC>")
                                      << "notify" << "0";
        // Any text other than "false" reads as true.
        QTest::newRow("notify other text") << QByteArray("<MISC><NOTIFY_OLD_FRONTEND_OR_BACKEND>no</NOTIFY_OLD_FRONTEND_OR_BACKEND></MISC>")
                                           << "notify" << "1";
        QTest::newRow("service") << QByteArray("<MENUE><SHOW_SERVICE>true</SHOW_SERVICE></MENUE>") << "service" << "1";
        QTest::newRow("reflex") << QByteArray("<CAMERA_SETTINGS><SHOW_DYNAMIC_REFLEX_SUPPRESSION>true</SHOW_DYNAMIC_REFLEX_SUPPRESSION></CAMERA_SETTINGS>")
                                << "reflex" << "1";
        QTest::newRow("log enabled without name")
            << QByteArray("<LOG_FILE><ENABLED>true</ENABLED><NAME></NAME></LOG_FILE>") << "logEnabled" << "1";

        // A missing attribute clears the value to empty, overriding the starting MAC. An
        // unparsable date clears it as well, while an empty date attribute leaves the starting
        // date in place.
        QTest::newRow("no MAC attribute") << QByteArray("<LAST_TRACKBOX IP=\"1.2.3.4\" HOSTNAME=\"a\"/>") << "mac" << "";
        QTest::newRow("IP attribute") << QByteArray("<LAST_TRACKBOX IP=\"1.2.3.4\"/>") << "ip" << "1.2.3.4";
        QTest::newRow("update date") << QByteArray("<LAST_FRONTEND_UPDATE UPDATE_DATE=\"2017-01-02T03:04:05\"/>")
                                     << "date" << "2017-01-02T03:04:05";
        QTest::newRow("update date unparsable") << QByteArray("<LAST_FRONTEND_UPDATE UPDATE_DATE=\"yesterday\"/>")
                                                << "date" << "";
        QTest::newRow("update date empty") << QByteArray("<LAST_FRONTEND_UPDATE UPDATE_DATE=\"\"/>")
                                           << "date" << "2001-02-03T04:05:06";
    }

    // Starting from values that differ from the file, so that a value the
    // reader leaves alone shows.
    void readsValues()
    {
        QFETCH(QByteArray, children);
        QFETCH(QString, fieldName);
        QFETCH(QString, expected);

        Fixture f;
        f.putUser(milvor(children));
        Preferences p;
        p.controllerMac = "aa:bb:cc:dd:ee:ff";
        p.fixSubnet = "old";
        p.lastFrontendUpdate = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
        // Every row must read without a warning, including the clamped timeouts and the unparsable
        // date.
        QVERIFY(f.read(p));
        QVERIFY(f.warnings.isEmpty());
        QCOMPARE(field(p, fieldName), expected);
    }

    void takesTheDefaultFileWithoutAUserFile()
    {
        Fixture f;
        // There is no user file, so the default file is read without any warning.
        f.putDefault(milvor("<LAST_TRACKBOX IP=\"10.0.0.5\"/>"));
        Preferences p;
        QVERIFY(f.read(p));
        QCOMPARE(p.controllerIp, QString("10.0.0.5"));
        QVERIFY(f.warnings.isEmpty());

        // A new version's first write gets the current date unless the
        // default file supplied one; it is kept from then on.
        QVERIFY(!p.lastFrontendUpdate.isValid());
        // Taken one second early, which allows the stamp to fall up to a second before this
        // moment.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(f.write(p));
        QVERIFY(p.lastFrontendUpdate >= before);
        QVERIFY(f.stored().contains(p.lastFrontendUpdate.toString("yyyy-MM-ddThh:mm:ss").toUtf8()));
        // Writing goes to the user folder only, so the default file never gets a backup beside it.
        QVERIFY(!QFile::exists(f.paths.defaultPreferencesFile() + ".bak"));
    }

    void reportsFilesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("situation");
        // Messages differ in small ways, such as whether a blank stands before the colon. %K
        // appears only in rows where the user's file is moved aside.
        QTest::addColumn<QStringList>("expected"); // %U user file, %D default file

        // With no file at all, the rows expect two warnings: one that the default file was not
        // found and one that it cannot be opened.
        QTest::newRow("no file at all")
            << "none"
            << QStringList{"Files not found :\n %D\n\nUsing built-in values.",
                           "File %D cannot be opened for reading.\nUsing built-in values."};
        // An empty user file is refused. Although a default file exists, it is not used, and the
        // empty file is not kept aside.
        QTest::newRow("empty user file, default present")
            << "empty"
            << QStringList{"Error while parsing %U:\nThe file doesn't look like a valid preferences file.\nUsing built-in values."};
        QTest::newRow("other root")
            << "root"
            << QStringList{"Error while parsing %U :\nThe file doesn't look like a valid preferences file.\nUsing built-in values."
                           "\nThe file was kept as %K."};
        QTest::newRow("unreadable") << "directory"
                                    << QStringList{"File %U cannot be opened for reading.\nUsing built-in values."};
        // Files nested deeper than 16 levels are refused before the parser's
        // recursion could overflow the stack; the place is the 17th start tag.
        QTest::newRow("17 levels")
            << "deep 14"
            << QStringList{"Error while parsing %U (Line 2, Column 60) :\nelements are nested deeper than 16 levels.\n"
                           "Using built-in values.\nThe file was kept as %K."};
        // Gives the same place as 14 extra levels, so the reader stops at the first tag that is
        // too deep and does not go on.
        QTest::newRow("30,000 levels")
            << "deep 29997"
            << QStringList{"Error while parsing %U (Line 2, Column 60) :\nelements are nested deeper than 16 levels.\n"
                           "Using built-in values.\nThe file was kept as %K."};
        // Too large to be a preferences file; the default file does not stand
        // in. It is refused before parsing, so no place in it is named.
        QTest::newRow("a byte over 256 kB")
            << "large 262145"
            << QStringList{"Error while parsing %U :\nthe file is larger than 262144 bytes.\n"
                           "Using built-in values.\nThe file was kept as %K."};
    }

    void reportsFilesThatCannotBeRead()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, expected);

        Fixture f;
        if (situation == "empty") {
            f.putUser("");
            f.putDefault(milvor("<MENUE><SHOW_SERVICE>true</SHOW_SERVICE></MENUE>"));
        } else if (situation == "root") {
            f.putUser("<?xml version=\"1.0\"?>\n<MILVOR2><MENUE><SHOW_SERVICE>true</SHOW_SERVICE></MENUE></MILVOR2>\n");
        } else if (situation == "directory") {
            QVERIFY(QDir().mkpath(f.paths.preferencesFile()));
        } else if (situation.startsWith("large ")) {
            f.putUser(milvor(paddedTo(situation.mid(6).toInt(), "<MENUE><SHOW_SERVICE>true</SHOW_SERVICE></MENUE>")));
            f.putDefault(milvor("<MENUE><SHOW_SERVICE>true</SHOW_SERVICE></MENUE>"));
        } else if (situation.startsWith("deep ")) {
            const int levels = situation.mid(5).toInt();
            f.putUser("<?xml version=\"1.0\"?>\n<MILVOR><MENUE><a>" + QByteArray("<a>").repeated(levels)
                      + QByteArray("</a>").repeated(levels) + "</a></MENUE></MILVOR>\n");
        }
        // Read before the reader runs, because a refused file is moved away and its kept copy must
        // equal these bytes.
        const QByteArray userBytes = Fixture::content(f.paths.preferencesFile());

        Preferences p;
        // Values that differ from the built-in ones, so the check below can show that a failed
        // read resets them.
        p.controllerIp = "1.2.3.4";
        p.fixHostnameOrIp = "x";
        QVERIFY(!f.read(p));
        // A refused file of the user's is kept aside, whole, under a name of
        // its own; the message names it.
        const QStringList kept =
            QDir(f.paths.configFolder).entryList({"current-preferences-unreadable-*.xml"}, QDir::Files);
        // Whether a file is kept is taken from the row itself: a file is kept exactly when the
        // message names %K.
        const bool keeps = expected.join("\n").contains("%K");
        QCOMPARE(kept.size(), keeps ? 1 : 0);
        const QString keptPath = keeps ? f.paths.configFolder + "/" + kept.first() : QString();
        if (keeps) {
            // The kept name carries a date and time down to the second. The user file must be
            // gone, moved, so the next read cannot refuse it again.
            QVERIFY2(QRegularExpression("^current-preferences-unreadable-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.xml$")
                         .match(kept.first()).hasMatch(), qPrintable(kept.first()));
            QCOMPARE(Fixture::content(keptPath), userBytes);
            QVERIFY(!QFile::exists(f.paths.preferencesFile()));
        }
        for (QString &text : expected)
            text.replace("%U", f.paths.preferencesFile()).replace("%D", f.paths.defaultPreferencesFile()).replace("%K", keptPath);
        QCOMPARE(f.texts(), expected);
        for (const Warning &w : f.warnings)
            QCOMPARE(w.title, QString("Error loading preferences"));

        // Built-in values, with the reset of the controller texts.
        Preferences builtIn;
        // The built-in netRange is 1, which a default-constructed Preferences does not give here.
        builtIn.netRange = 1;
        QCOMPARE(values(p), values(builtIn));
        // The read flag is set even when the read failed, so that savePreferences still writes the
        // built-in values afterwards.
        QVERIFY(p.read);
    }

    // A session writes the preferences at least twice (after connecting and
    // at the end); the writer keeps one backup. Neither may take the bytes of
    // a file that was refused.
    void aRefusedFileOutlivesTheSessionsWrites()
    {
        Fixture f;
        // One byte over PreferenceFile::MaxBytes, so the read refuses the file and moves it aside.
        const QByteArray refused = milvor(paddedTo(PreferenceFile::MaxBytes + 1, "<MENUE><SHOW_SERVICE>true</SHOW_SERVICE></MENUE>"));
        f.putUser(refused);
        Preferences p;
        QVERIFY(!f.read(p));
        for (int write = 0; write < 3; ++write)
            QVERIFY(savePreferences(p, f.paths.configFolder, f.paths.preferencesFile(), f.sink()));

        QStringList kept = QDir(f.paths.configFolder).entryList({"current-preferences-unreadable-*.xml"}, QDir::Files);
        // Three saves still leave exactly one kept file holding the refused bytes. The new file
        // holds the built-in values, such as SHOW_SERVICE false.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(Fixture::content(f.paths.configFolder + "/" + kept.first()), refused);
        QVERIFY(f.stored().contains("<SHOW_SERVICE>false</SHOW_SERVICE>"));

        // Refused again within the same second: the first kept file stays.
        const QByteArray other = "<?xml version=\"1.0\"?>\n<PREFS/>\n";
        f.putUser(other);
        QVERIFY(!f.read(p));
        // Sorted by name. There are two kept files, so the second refusal was given a name
        // different from the first one's.
        kept = QDir(f.paths.configFolder).entryList({"current-preferences-unreadable-*.xml"}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 2);
        QList<QByteArray> contents;
        for (const QString &name : kept)
            contents << Fixture::content(f.paths.configFolder + "/" + name);
        QVERIFY(contents.contains(refused));
        QVERIFY(contents.contains(other));
        // One warning for each refused read; the three saves add none.
        QCOMPARE(f.warnings.size(), 2);
    }

    void reportsWhereTheXmlIsMalformed()
    {
        Fixture f;
        f.putUser("<?xml version=\"1.0\"?>\n<MILVOR>\n  <MENUE>\n</MILVOR>\n");
        Preferences p;
        QVERIFY(!f.read(p));
        QCOMPARE(f.warnings.size(), 1);
        const QString text = f.warnings.first().text;
        QVERIFY2(text.startsWith(QString("Error while parsing %1 (Line 4, Column ").arg(f.paths.preferencesFile())), qPrintable(text));
        QVERIFY2(text.contains(".\nUsing built-in values.\nThe file was kept as " + f.paths.configFolder
                               + "/current-preferences-unreadable-"), qPrintable(text));
    }

    void writeKeepsOneBackup()
    {
        Fixture f;
        Preferences p;
        p.controllerIp = "1.1.1.1";
        QVERIFY(f.write(p));
        const QByteArray first = f.stored();
        // The first write has no earlier file, so no backup exists yet.
        const QString backup = f.paths.preferencesFile() + ".bak";
        QVERIFY(!QFile::exists(backup));

        p.controllerIp = "2.2.2.2";
        QVERIFY(f.write(p));
        const QByteArray second = f.stored();
        // Each write moves the previous content into .bak, so after the third write the backup
        // holds the second file, not the first.
        QCOMPARE(Fixture::content(backup), first);

        p.controllerIp = "3.3.3.3";
        QVERIFY(f.write(p));
        QCOMPARE(Fixture::content(backup), second);
        QVERIFY(f.stored().contains("3.3.3.3"));
        // Only the file and its one backup remain, with no temporary or numbered copies.
        QCOMPARE(QDir(f.paths.configFolder).entryList(QDir::Files),
                 QStringList({"current-preferences.xml", "current-preferences.xml.bak"}));
        QVERIFY(f.warnings.isEmpty());
    }

    void aFailedWriteKeepsTheOldFile()
    {
        Fixture f;
        Preferences p;
        p.controllerIp = "1.1.1.1";
        QVERIFY(f.write(p));
        p.controllerIp = "2.2.2.2";
        QVERIFY(f.write(p));
        const QByteArray old = f.stored();
        const QByteArray oldBackup = Fixture::content(f.paths.preferencesFile() + ".bak");

        p.controllerIp = "3.3.3.3";
        {
            // The limit holds only inside this block. The document is longer than 64 bytes, so the
            // write fails. SIGXFSZ is ignored, so the write returns an error instead of ending the
            // process.
            FileSizeLimit limit(64);
            QVERIFY(!f.write(p));
        }
        // Neither the file nor its backup may change, so the backup is rotated only after the new
        // content has been written whole. The two-file count also shows the temporary file was
        // removed.
        QCOMPARE(f.stored(), old);
        QCOMPARE(Fixture::content(f.paths.preferencesFile() + ".bak"), oldBackup);
        QCOMPARE(QDir(f.paths.configFolder).entryList(QDir::Files).size(), 2); // no temporary file left
        QCOMPARE(f.warnings.size(), 1);
        QCOMPARE(f.warnings.first().title, QString("Error writing preferences"));
        QVERIFY(f.warnings.first().text.startsWith(QString("File %1 cannot be written.\n").arg(f.paths.preferencesFile())));
    }

    void reportsWhatCannotBeWritten()
    {
        Fixture f;
        Preferences p;
        // The folder's place is taken by a file.
        Fixture::put(f.paths.configFolder, "x");
        QVERIFY(!f.write(p));
        // Removes that file before the second case, so that only the second fault is tested.
        QDir().remove(f.paths.configFolder);
        // The file's place is taken by a folder.
        QVERIFY(QDir().mkpath(f.paths.preferencesFile()));
        QVERIFY(!f.write(p));
        // One warning for each failed write, in order, both under the same title.
        QCOMPARE(f.texts(), QStringList({QString("Directory %1 doesn't exist and cannot be created.").arg(f.paths.configFolder),
                                         QString("File %1 cannot be opened for writing.").arg(f.paths.preferencesFile())}));
        QCOMPARE(f.warnings.first().title, QString("Error writing preferences"));
    }

    // A start with a host on the command line never reads the file; its
    // shutdown must not replace the user's settings with built-in values.
    void savingWithoutReadingLeavesTheStoredFile()
    {
        Fixture f;
        Preferences stored = everythingSet();
        // Marked as read, so this save writes.
        stored.read = true;
        QVERIFY(savePreferences(stored, f.paths.configFolder, f.paths.preferencesFile(), f.sink()));
        const QByteArray before = f.stored();

        Preferences directStart;
        // The flag was never set, so the save refuses. The stored bytes stay the same and no
        // backup appears, so nothing was rotated either.
        QVERIFY(!savePreferences(directStart, f.paths.configFolder, f.paths.preferencesFile(), f.sink()));
        QCOMPARE(f.stored(), before);
        QVERIFY(!QFile::exists(f.paths.preferencesFile() + ".bak"));

        // After reading, saving writes (even when the read found nothing).
        Preferences interactive;
        // Reading sets the flag, and the later save then goes through. Neither save, nor the
        // refusal above, adds a warning.
        QVERIFY(f.read(interactive));
        interactive.controllerIp = "9.9.9.9";
        QVERIFY(savePreferences(interactive, f.paths.configFolder, f.paths.preferencesFile(), f.sink()));
        QVERIFY(f.stored().contains("IP=\"9.9.9.9\""));
        QVERIFY(f.warnings.isEmpty());
    }

    void pathsFollowTheFrontendVersion()
    {
        // Both roots are given directly, so nothing outside the two strings affects the result.
        const FrontendPaths paths = FrontendPaths::forUser("/home/op", "/opt/milvor2");
        // The user's files sit under a folder named after the frontend version, with config and
        // logs side by side. The default preferences file lives in the program's config folder,
        // while the default layout and the command file sit directly in the program folder.
        QCOMPARE(paths.preferencesFile(), QString("/home/op/.OXA/Milvor2/v2.14.1/config/current-preferences.xml"));
        QCOMPARE(paths.layoutFile(), QString("/home/op/.OXA/Milvor2/v2.14.1/config/milvor.layout"));
        QCOMPARE(paths.logFolder, QString("/home/op/.OXA/Milvor2/v2.14.1/logs"));
        QCOMPARE(paths.defaultPreferencesFile(), QString("/opt/milvor2/config/default-preferences.xml"));
        QCOMPARE(paths.defaultLayoutFile(), QString("/opt/milvor2/milvor.layout"));
        QCOMPARE(paths.commandFile(), QString("/opt/milvor2/milvor2cmd.txt"));
    }
};

MILVOR2_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
