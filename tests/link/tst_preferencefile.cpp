/*
 * Tests the shared preference file reader. readWithinLimits checks only the size and nesting-depth
 * limits and returns the raw bytes, while read also parses into a QDomDocument; checkLimits and
 * parse do the same on bytes already in memory. A second test covers keepRefused, which moves a
 * refused file aside under a free name. It returns the note a plugin appends to its message and
 * reports whether later saves must leave the file alone. The place helper turns each row's content
 * into a file, a folder or nothing.
 */
#include "keptfiles.h"
#include "preferencefile.h"
#include "testmain.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

// The shared preference file reader: the limits alone (for plugins with a
// stream reader of their own) and with the document parser.
namespace tst_preferencefile {

// Sentinel contents that make place create no file, or a directory, instead of writing bytes.
const QByteArray MissingFile = "<missing>";
const QByteArray FolderInPlace = "<folder>";

}

class TestPreferenceFile : public QObject
{
    Q_OBJECT

    // The file at path as a row describes it: content, none, or a folder.
    static void place(const QString &path, const QByteArray &content)
    {
        // QVERIFY inside this helper only returns from the helper, so callers check
        // QTest::currentTestFailed afterwards.
        if (content == tst_preferencefile::FolderInPlace) {
            QVERIFY(QDir().mkpath(path));
        } else if (content != tst_preferencefile::MissingFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }
    }

private slots:
    void limitsAndDocument_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("limits");   // readWithinLimits()
        QTest::addColumn<int>("document"); // read()
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        using R = PreferenceFile::Result;
        QTest::newRow("missing") << tst_preferencefile::MissingFile << int(R::Missing) << int(R::Missing) << "" << 0;
        QTest::newRow("folder") << tst_preferencefile::FolderInPlace << int(R::Unreadable) << int(R::Unreadable) << ""
                                << 0;
        // MILVOR plus 15 nested elements is 16 levels, the most the limit allows, so both readers
        // accept it.
        QTest::newRow("16 deep") << "<MILVOR>" + QByteArray("<a>").repeated(15) + QByteArray("</a>").repeated(15)
                                        + "</MILVOR>"
                                 << int(R::Read) << int(R::Read) << "" << 0;
        QTest::newRow("17 deep") << "<MILVOR>\n" + QByteArray("<a>").repeated(80000) << int(R::Malformed)
                                 << int(R::Malformed) << "elements are nested deeper than 16 levels" << 2;
        // Left to the caller's own parser, or the document parser's message.
        QTest::newRow("no XML") << QByteArray("<MILVOR>\n<A>\n</MILVOR>") << int(R::Read) << int(R::Malformed)
                                << "tag mismatch" << 3;
        // The tags take 8 + 9 = 17 bytes, so this file is exactly MaxBytes long and the next row
        // one byte over. The too-large message carries no line (0).
        QTest::newRow("at the size limit") << "<MILVOR>" + QByteArray(PreferenceFile::MaxBytes - 17, ' ') + "</MILVOR>"
                                           << int(R::Read) << int(R::Read) << "" << 0;
        QTest::newRow("one byte more") << "<MILVOR>" + QByteArray(PreferenceFile::MaxBytes - 16, ' ') + "</MILVOR>"
                                       << int(R::TooLarge) << int(R::TooLarge)
                                       << "the file is larger than 262144 bytes" << 0;
    }

    void limitsAndDocument()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, limits);
        QFETCH(int, document);
        QFETCH(QString, message);
        QFETCH(int, line);
        QTemporaryDir dir;
        const QString path = dir.filePath("x-preferences.xml");
        place(path, content);
        if (QTest::currentTestFailed())
            return;

        QByteArray read;
        const PreferenceFile::Result checked = PreferenceFile::readWithinLimits(path, &read);
        QCOMPARE(int(checked.status), limits);
        // Only a successful read returns bytes to compare, and an unreadable path has no fixed
        // message, so only the remaining statuses compare the message.
        if (limits == PreferenceFile::Result::Read)
            QCOMPARE(read, content);
        else if (limits != PreferenceFile::Result::Unreadable)
            QCOMPARE(checked.message, message);

        QDomDocument doc;
        const PreferenceFile::Result parsed = PreferenceFile::read(path, &doc);
        QCOMPARE(int(parsed.status), document);
        QCOMPARE(parsed.message, message);
        QCOMPARE(parsed.line, line);
        if (document == PreferenceFile::Result::Read)
            QCOMPARE(doc.documentElement().tagName(), QString("MILVOR"));
        // The same from content in memory, for the files a plugin reads
        // itself.
        if (document != PreferenceFile::Result::Missing && document != PreferenceFile::Result::Unreadable) {
            QDomDocument again;
            QCOMPARE(int(PreferenceFile::parse(content, &again).status), document);
            QCOMPARE(int(PreferenceFile::checkLimits(content).status), limits);
        }
    }

    // What a plugin appends to its refusal, and whether its saves must leave
    // the file alone.
    void refusedFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("namesTaken");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("stays");
        const QByteArray refused = "<MILVOR>\n<A>\n</MILVOR>";
        // A kept file leaves no need to protect the path, and the note ends with the kept file's
        // path, checked below.
        QTest::newRow("kept") << refused << false << true << ". The file was kept as " << false;
        // With every kept name taken, the file stays in place and the note says this session's
        // preferences are not saved, so later saves must skip it.
        QTest::newRow("no free name") << refused << true << false
                                      << ". The file cannot be kept aside, so the preferences of this session are "
                                         "not saved"
                                      << true;
        // Empty, missing and folder paths are not moved aside, and get no note.
        QTest::newRow("empty") << QByteArray() << false << false << "" << false;
        QTest::newRow("missing") << tst_preferencefile::MissingFile << false << false << "" << false;
        QTest::newRow("folder") << tst_preferencefile::FolderInPlace << false << false << "" << false;
    }

    void refusedFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, namesTaken);
        QFETCH(bool, kept);
        QFETCH(QString, note);
        QFETCH(bool, stays);
        QTemporaryDir dir;
        const QString path = dir.filePath("x-preferences.xml");
        place(path, content);
        if (QTest::currentTestFailed())
            return;
        // While held, KeptNamesTaken makes every name keepRefused could use for the kept copy
        // unavailable; the scoped pointer releases it at the end of the test.
        QScopedPointer<KeptNamesTaken> taken(namesTaken ? new KeptNamesTaken(path) : nullptr);

        // Starting from the opposite of the expected value proves keepRefused actually sets the
        // flag.
        bool fileStays = !stays;
        const QString appended = PreferenceFile::keepRefused(path, &fileStays);
        QCOMPARE(fileStays, stays);
        const QStringList keptAs = keptFiles(path);
        if (kept) {
            QCOMPARE(keptAs.size(), 1);
            // The kept copy sits beside the original as x-preferences-unreadable-…, holds the
            // refused bytes, and the original path no longer exists.
            QVERIFY2(keptAs.first().startsWith(dir.filePath("x-preferences-unreadable-")), qPrintable(keptAs.first()));
            QCOMPARE(appended, note + keptAs.first());
            QCOMPARE(fileContent(keptAs.first()), content);
            QVERIFY(!QFile::exists(path));
        } else {
            QCOMPARE(keptAs, QStringList());
            QCOMPARE(appended, note);
            // Without a kept copy the path is left as it was: it exists for empty content and
            // folders, and is absent only in the missing case.
            QCOMPARE(QFileInfo::exists(path), content != tst_preferencefile::MissingFile);
        }
    }
};

MILVOR2_TEST_MAIN(TestPreferenceFile)
#include "tst_preferencefile.moc"
