/*
 * Reads update image files through MoxData, CamUpdateData and SystemSectionReader, checking them
 * against fixtures that mkimage.py writes from JSON descriptions into a temporary folder. The
 * tests cover a system image's header and section table, damaged images, camera image headers, and
 * the free helpers for version texts, file name suffixes, image file ordering and the search for
 * the update folder. Each test builds its own files, so none depends on another's state.
 */
#include "moxfixture.h"
#include "moximagefiles.h"
#include "testmain.h"

#include <QTemporaryDir>

namespace tst_moximages {
// Prints every component as it stands, so an absent part shows as -1 (for example "1.5.-1"); the
// expected texts depend on this.
QString text(const VersionTriple &v)
{
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.patch);
}
}

// The update image files read as the controller update reads them, from
// fixtures that mkimage.py writes with struct.
class TestMoxImages : public QObject
{
    Q_OBJECT

private slots:
    void mixedTableReadsEveryEntry()
    {
        QTemporaryDir dir;
        // Four table entries of mixed kinds, with two-part versions on kind 2 and on the unknown
        // kind 7. This shows how each kind's entry is read and what happens to a kind the reader
        // does not know.
        QVERIFY(writeImageFixtures(dir.path(), R"([{"path": "$DIR/Milvor2_v2.14.1.mv2img",
            "header": [3, 1, 4], "system": [2, 14, 1], "controller": [1, 5], "minSystem": [2, 10, 0],
            "minController": [1, 2],
            "sections": [
              {"kind": 1, "from": [2, 12, 0], "to": [2, 14, 1], "blocks": ["0102"]},
              {"kind": 2, "from": [1, 2], "to": [1, 3], "blocks": ["03"]},
              {"kind": 1, "from": [2, 0, 0], "to": [2, 13, 0], "blocks": ["04"]},
              {"kind": 7, "from": [9, 9], "to": [9, 9], "blocks": ["05"]}]}])"));
        MoxData image(dir.path() + "/Milvor2_v2.14.1.mv2img");
        QCOMPARE(image.readHeader(), 0);
        QCOMPARE(tst_moximages::text(image.headerVersion), QString("3.1.4"));
        QCOMPARE(tst_moximages::text(image.systemVersion), QString("2.14.1"));
        // The controller version has only two parts, so its patch stays -1.
        QCOMPARE(tst_moximages::text(image.controllerVersion), QString("1.5.-1"));
        QCOMPARE(tst_moximages::text(image.minSystemVersion), QString("2.10.0"));
        QCOMPARE(tst_moximages::text(image.minControllerVersion), QString("1.2.-1"));
        QCOMPARE(image.sectionCount(), 4);
        QStringList entries;
        for (const ImageSection &s : image.sections)
            entries << QStringLiteral("%1 %2 %3").arg(s.kind).arg(tst_moximages::text(s.fromVersion), tst_moximages::text(s.toVersion));
        // Kind 7 is expected to read back as kind 0, with its versions kept as two parts.
        QCOMPARE(entries, QStringList({"1 2.12.0 2.14.1", "2 1.2.-1 1.3.-1", "1 2.0.0 2.13.0", "0 9.9.-1 9.9.-1"}));
        // The last kind-1 entry, not the highest.
        QCOMPARE(tst_moximages::text(image.maxSystemVersion), QString("2.13.0"));
        // Indexes outside 0..sectionCount()-1 give no section.
        QVERIFY(!image.section(-1));
        QVERIFY(!image.section(4));

        // Each section's offset leads to its data.
        std::FILE *file = image.openSection(1);
        QVERIFY(file);
        // Index 1 is the second table entry, the kind-2 one whose single block is 03. This shows
        // that openSection counts by position in the table, not by kind.
        SystemSectionReader reader(file);
        QCOMPARE(reader.readHeader(), 0);
        QCOMPARE(reader.blockCount, quint32(1));
        char block[MoxImageFormat::BlockBufferSize];
        int length = 0;
        QCOMPARE(reader.readBlock(block, &length), 0);
        QCOMPARE(QByteArray(block, length), QByteArray("\x03"));
        std::fclose(file);
        // Opening an index past the table gives a null file, just as section() does.
        QVERIFY(!image.openSection(4));
    }

    void damagedImagesHaveNoSections_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("result");
        const QString section = R"({"kind": 1, "from": [2, 0, 0], "to": [2, 1, 0], "blocks": ["01"]})";
        QTest::newRow("no sections") << R"({"system": [2, 1, 0], "controller": [1, 0], "sections": []})" << 0;
        // 38 bytes of header, an 18-byte and a 22-byte entry: the table ends at 78.
        QTest::newRow("last entry cut")
            << QString(R"({"system": [2, 1, 0], "controller": [1, 0], "truncateAt": 74,
                           "sections": [{"kind": 2, "from": [1, 0], "to": [1, 1]}, %1]})").arg(section) << -18;
        QTest::newRow("table longer than the file") << QString(R"({"system": [2, 1, 0], "controller": [1, 0], "count": 3000, "sections": [%1]})").arg(section) << 1;
        QTest::newRow("wrong magic") << QString(R"({"system": [2, 1, 0], "controller": [1, 0], "magic": 53769, "sections": [%1]})").arg(section) << -3;
        QTest::newRow("header cut") << QString(R"({"system": [2, 1, 0], "controller": [1, 0], "sections": [], "cut": 30})") << -5;
    }
    void damagedImagesHaveNoSections()
    {
        QFETCH(QString, json);
        QFETCH(int, result);
        QTemporaryDir dir;
        // Puts the path key right after the row's opening brace, so every row's object names the
        // same file.
        json.insert(1, R"("path": "$DIR/Milvor2_v2.1.0.mv2img", )");
        QVERIFY(writeImageFixtures(dir.path(), "[" + json + "]"));
        MoxData image(dir.path() + "/Milvor2_v2.1.0.mv2img");
        // Each damage must leave the image without sections, whatever readHeader then reports.
        QVERIFY(!image.hasSections());
        // 1: any failure
        if (result == 1)
            QVERIFY(image.readHeader() < -1);
        else
            QCOMPARE(image.readHeader(), result);
        // A file that does not exist reads as -1, which is kept apart from the damaged cases
        // checked with < -1.
        QCOMPARE(MoxData(dir.path() + "/missing.mv2img").readHeader(), -1);
    }

    void cameraImageHeader()
    {
        QTemporaryDir dir;
        QVERIFY(writeImageFixtures(dir.path(), R"([
            {"path": "$DIR/cam.MV2mximg", "type": "camera", "installed": [3, 2, 0], "from": [3, 0, 0],
             "models": [5, 43981], "sections": [{"blocks": ["01"]}]},
            {"path": "$DIR/Milvor2_v2.10.3.mv2mximg", "system": [2, 10, 3], "controller": [1, 4],
             "sections": [{"kind": 1, "from": [2, 0, 0], "to": [2, 10, 3], "blocks": ["01"]}]}])"));
        CamUpdateData camera(dir.path() + "/cam.MV2mximg");
        // Model words are reported as 0x plus four lowercase hex digits, so 5 reads as "0x0005"
        // and 43981 as "0xabcd".
        QCOMPARE(camera.modelIds(), QStringList({"0x0005", "0xabcd"}));
        QCOMPARE(tst_moximages::text(camera.installedVersion()), QString("3.2.0"));
        QCOMPARE(tst_moximages::text(camera.fromVersion()), QString("3.0.0"));
        // A system image read as a camera image: nothing read, kept as it is.
        CamUpdateData system(dir.path() + "/Milvor2_v2.10.3.mv2mximg");
        QCOMPARE(system.readHeader(), -3);
        QVERIFY(system.modelIds().isEmpty());
        // A failed camera read leaves the installed version at all -1.
        QCOMPARE(tst_moximages::text(system.installedVersion()), QString("-1.-1.-1"));
    }

    void versionTexts()
    {
        QCOMPARE(versionText(VersionTriple(2, 14, 1)), QString("v2.14.1"));
        // The text stops at the first absent component. Because of that, the patch 4 in the next
        // case is dropped once the minor is -1, and an empty triple gives an empty text.
        QCOMPARE(versionText(VersionTriple(1, 3, -1)), QString("v1.3"));
        QCOMPARE(versionText(VersionTriple(2, -1, -1)), QString("v2"));
        QCOMPARE(versionText(VersionTriple(2, -1, 4)), QString("v2"));
        QCOMPARE(versionText(VersionTriple()), QString());
    }

    void suffixes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << "/x/Milvor2_v2.14.1.mv2img" << "";
        QTest::newRow("beta") << "/x/Milvor2_v2.14.1-beta2.mv2img" << "-beta2";
        // The suffix is whatever sits between the version numbers and the extension, with or
        // without a dash. When the version has no leading v, no suffix is found.
        QTest::newRow("rc") << "Milvor2_v2.14.1rc1.mv2img" << "rc1";
        QTest::newRow("other prefix") << "LUMACAM5_v3.0.0-x.mv2mximg" << "-x";
        QTest::newRow("no v") << "Milvor2_2.14.1.mv2img" << "";
    }
    void suffixes()
    {
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QCOMPARE(suffixFromFileName(name), suffix);
    }

    void fileOrder()
    {
        const QStringList names = {"Milvor2_v2.9.0.mv2img", "Milvor2_v2.10.3.mv2mximg", "Milvor2_v2.14.1.txt",
                                   "Milvor2_v2.14.1.MV2IMG", "README", "LUMACAM5_v2.10.0.mv2img"};
        // The expected list keeps image extensions in any letter case and drops .txt and README.
        // It orders .mv2img files by version, whatever their prefix, so 2.9.0 comes before 2.10.0.
        // The .mv2mximg file comes after all of them.
        QCOMPARE(filterImageFiles(names), QStringList({"Milvor2_v2.9.0.mv2img", "LUMACAM5_v2.10.0.mv2img",
                                                       "Milvor2_v2.14.1.MV2IMG", "Milvor2_v2.10.3.mv2mximg"}));
    }

    void folderSearch()
    {
        QTemporaryDir dir;
        const QString base = dir.path();
        QVERIFY(QDir().mkpath(base + "/b/controller_update"));
        QVERIFY(QDir().mkpath(base + "/A/deep/controller_update"));
        QVERIFY(QDir().mkpath(base + "/c"));
        // Depth first in name order ignoring case: A before b.
        QCOMPARE(searchFolder(base, "controller_update"), base + "/A/deep/controller_update");
        QVERIFY(QDir().mkpath(base + "/controller_update"));
        // A matching folder directly under the base now wins over the deeper match found before.
        // This means a folder's own children are checked before the search descends.
        QCOMPARE(searchFolder(base, "controller_update"), base + "/controller_update");
        QCOMPARE(searchFolder(base + "/c", "controller_update"), QString());

        // A link back up is not followed, and a deep tree ends the search.
        QTemporaryDir loop;
        QVERIFY(QFile::link(loop.path(), loop.path() + "/up"));
        QCOMPARE(searchFolder(loop.path(), "controller_update"), QString());
        QString deep = loop.path() + "/d";
        // The target lies more than MaxSearchDepth levels below the base, so the search must give
        // up before reaching it.
        for (int i = 0; i < MaxSearchDepth + 2; ++i)
            deep += "/d";
        QVERIFY(QDir().mkpath(deep + "/controller_update"));
        QCOMPARE(searchFolder(loop.path(), "controller_update"), QString());
    }
};

MILVOR2_TEST_MAIN(TestMoxImages)
#include "tst_moximages.moc"
