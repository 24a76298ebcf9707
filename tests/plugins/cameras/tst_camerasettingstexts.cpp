/*
 * Tests the pure text helpers of CameraSettingsTexts against fixed inputs: tab titles from
 * identity replies, type and serial from a missing-camera value, sync group names from channel
 * cells, and the row of the first camera running modulated flash without flash intensity. The last
 * helper is checked against a QStandardItemModel filled from short word lists, so no dialog or
 * controller is involved.
 */
#include "camerasettingstexts.h"
#include "cameracolumns.h"
#include "testmain.h"

#include <QStandardItemModel>

class TestCameraSettingsTexts : public QObject
{
    Q_OBJECT

private slots:
    void tabTitle_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("camera");
        QTest::addColumn<QString>("title");
        // A serial after the type becomes the title; without one, after an error reply or with no
        // reply, the title is the camera word with a two-digit number, such as "c03" for camera 3.
        QTest::newRow("serial") << "milvor2 set camera camera c02 0401 30412" << 2 << "30412";
        QTest::newRow("without serial") << "milvor2 set camera camera c02 0401" << 2 << "c02";
        QTest::newRow("error reply") << "milvor2 err -2 \"unknown parameter\"" << 11 << "c11";
        QTest::newRow("nothing") << "" << 3 << "c03";
    }

    void tabTitle()
    {
        QFETCH(QString, reply);
        QFETCH(int, camera);
        QFETCH(QString, title);
        QCOMPARE(CameraSettingsTexts::tabTitle(reply, camera), title);
    }

    void missingCamera_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("serial");
        QTest::newRow("type and serial") << "0901 40001" << "0901" << "40001";
        QTest::newRow("type only") << "0901" << "0901" << "";
        QTest::newRow("empty") << "" << "" << "";
    }

    void missingCamera()
    {
        QFETCH(QString, value);
        QFETCH(QString, type);
        QFETCH(QString, serial);
        // Both outputs start as "x", so each row proves the helper overwrites them, also with an
        // empty string.
        QString t = "x";
        QString s = "x";
        CameraSettingsTexts::missingCamera(value, &t, &s);
        QCOMPARE(t, type);
        QCOMPARE(s, serial);
    }

    void syncGroup_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("group");
        QTest::newRow("channel 2") << "Channel 2" << "ch02";
        QTest::newRow("channel 12") << "Channel 12" << "ch12";
        // Surrounding and inner blanks are ignored, and the number is padded to two digits:
        // "Channel  3 " becomes "ch03".
        QTest::newRow("blanks around") << "Channel  3 " << "ch03";
        QTest::newRow("empty cell") << "" << "";
    }

    void syncGroup()
    {
        QFETCH(QString, cell);
        QFETCH(QString, group);
        QCOMPARE(CameraSettingsTexts::syncGroup(cell), group);
    }

    // Only the first camera with the modulated flash on is looked at.
    void modulatedFlashWithoutFlash_data()
    {
        QTest::addColumn<QStringList>("rows");   // "model hasMod active flash"
        QTest::addColumn<int>("row");
        QTest::newRow("none on") << QStringList{"A 1 0 0", "A 0 0 0"} << -1;
        // Row 1 has the capability but not the active flag; row 2 is the first with both, and its
        // flash of 0 makes 2 the answer.
        QTest::newRow("third without flash") << QStringList{"A 0 0 0", "A 1 0 0", "A 1 1 0"} << 2;
        QTest::newRow("with flash") << QStringList{"A 1 1 5"} << -1;
        // The first active camera has flash 5, so the answer is -1 even though the next one has
        // none.
        QTest::newRow("only the first counts") << QStringList{"A 1 1 5", "A 1 1 0"} << -1;
        // This model name is exempt even with modulated flash active and no flash.
        QTest::newRow("exempt model") << QStringList{"LumaCam5 1 1 0"} << -1;
        QTest::newRow("active without the capability") << QStringList{"A 0 1 0"} << -1;
    }

    void modulatedFlashWithoutFlash()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, row);
        // The model is as wide as the full column set, so every CameraColumn index used below is
        // valid.
        QStandardItemModel model(rows.size(), CameraColumn::Count);
        for (int r = 0; r < rows.size(); ++r) {
            // Each row string splits into four words: model, capability, active flag and flash
            // intensity.
            const QStringList w = rows.at(r).split(' ');
            model.setData(model.index(r, CameraColumn::Model), w.at(0));
            model.setData(model.index(r, CameraColumn::HasModFlash), w.at(1).toInt());
            model.setData(model.index(r, CameraColumn::ModFlashActive), w.at(2).toInt());
            model.setData(model.index(r, CameraColumn::FlashIntensity), w.at(3).toInt());
        }
        QCOMPARE(CameraSettingsTexts::modulatedFlashWithoutFlash(&model), row);
    }
};

MILVOR2_TEST_MAIN(TestCameraSettingsTexts)
#include "tst_camerasettingstexts.moc"
