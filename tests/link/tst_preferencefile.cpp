#include "preferencefile.h"
#include "testmain.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

// The shared preference file reader: the limits alone (for plugins with a
// stream reader of their own) and with the document parser.
namespace tst_preferencefile {

const QByteArray MissingFile = "<missing>";
const QByteArray FolderInPlace = "<folder>";

}

class TestPreferenceFile : public QObject
{
    Q_OBJECT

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
        QTest::newRow("16 deep") << "<MILVOR>" + QByteArray("<a>").repeated(15) + QByteArray("</a>").repeated(15)
                                        + "</MILVOR>"
                                 << int(R::Read) << int(R::Read) << "" << 0;
        QTest::newRow("17 deep") << "<MILVOR>\n" + QByteArray("<a>").repeated(80000) << int(R::Malformed)
                                 << int(R::Malformed) << "elements are nested deeper than 16 levels" << 2;
        // Left to the caller's own parser, or the document parser's message.
        QTest::newRow("no XML") << QByteArray("<MILVOR>\n<A>\n</MILVOR>") << int(R::Read) << int(R::Malformed)
                                << "tag mismatch" << 3;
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
        if (content == tst_preferencefile::FolderInPlace) {
            QVERIFY(QDir().mkpath(path));
        } else if (content != tst_preferencefile::MissingFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }

        QByteArray read;
        const PreferenceFile::Result checked = PreferenceFile::readWithinLimits(path, &read);
        QCOMPARE(int(checked.status), limits);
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
};

MILVOR2_TEST_MAIN(TestPreferenceFile)
#include "tst_preferencefile.moc"
