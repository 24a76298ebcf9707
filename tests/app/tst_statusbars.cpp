/*
 * Tests the camera, tracking, frequency, radio and application status bars on a connection to a
 * shared simulated controller. init() resets that simulator and the timer seams before each test.
 * Each Rig owns one connection plus a main window that parents the bars, so the bars are destroyed
 * before the connection. Bars read the controller through the connection: on update_status, on
 * their own timers, and when the connection notices a measurement-state change while reading
 * "status active". The helpers read widget texts back by object name and sort camera widgets by
 * label.
 */
#include "simconnection.h"
#include "statusbars.h"
#include "testmain.h"
#include "testvalues.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// Any read answered with this reply fails, which lets rows simulate an unreadable parameter.
const QByteArray ErrorReply("milvor2 err -2 \"x\"");

// One connection, with a window for the bars; the window (and the bars in
// it) goes before the connection, as in the program.
struct Rig : ControllerConnection
{
    // Protocol 1.12 by default. Rows that need older behaviour pass a lower version, and the
    // frequency bar reads it through &versions.
    explicit Rig(ControllerSim &simulator, const VersionTriple &protocol = VersionTriple(1, 12, -1)) : sim(simulator)
    {
        versions = BackendVersions();
        versions.protocolVersion = protocol;
        connected = connectTo(sim);
        window.resize(900, 200);
    }

    // The connection notices a changed measurement state when it reads it.
    void setMeasuring(bool on)
    {
        // Changing the simulator alone is not enough: the bars only react once the connection
        // reads "status active" and sees the new state.
        sim.setStatus(on ? QStringLiteral("mea") : QStringLiteral("none"));
        char status[IOManager::TextSize];
        io->getString(status, "status active");
    }

    ControllerSim &sim;
    QMainWindow window;
    bool connected = false;
};

QList<CamStatusWidget *> camWidgets(QWidget *bar)
{
    QList<CamStatusWidget *> widgets = bar->findChildren<CamStatusWidget *>();
    // Sorted by label, so the zero-padded names c01..c99 come out in camera order regardless of
    // child order.
    std::sort(widgets.begin(), widgets.end(), [](CamStatusWidget *a, CamStatusWidget *b) {
        return a->findChild<QLabel *>()->text() < b->findChild<QLabel *>()->text();
    });
    return widgets;
}

QStringList camLabels(QWidget *bar)
{
    QStringList labels;
    for (CamStatusWidget *widget : camWidgets(bar))
        labels << widget->findChild<QLabel *>()->text();
    return labels;
}

QStringList camTexts(QWidget *bar)
{
    QStringList texts;
    for (CamStatusWidget *widget : camWidgets(bar))
        texts << widget->findChild<QLineEdit *>()->text();
    return texts;
}

QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

QString statusLabelText(QWidget *parent, const char *name)
{
    QLabel *label = parent->findChild<QLabel *>(QLatin1String(name));
    // A missing label gives "<missing>", so the comparison fails instead of dereferencing null.
    return label ? label->text() : QStringLiteral("<missing>");
}

bool samePixmap(const QLabel *label, const QString &resource)
{
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    // Compared as images because pixmap objects from different loads are not compared by content;
    // a null pixmap never matches.
    return !shown.isNull() && shown.toImage() == QPixmap(resource).toImage();
}

void setAllCameraCounts(ControllerSim &sim, int cameras, int detected, int used)
{
    for (int i = 1; i <= cameras; ++i) {
        // Width 2 with '0' padding: 1 becomes c01 and 12 becomes c12, the names the bar labels its
        // widgets with.
        const QString camera = QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'));
        sim.setParameter("status number_of_rays " + camera, QString::number(detected));
        sim.setParameter("status number_of_used_rays " + camera, QString::number(used));
    }
}

}

class TestStatusBars : public QObject
{
    Q_OBJECT

    ControllerSim sim;

private slots:
    void initTestCase()
    {
        // The two radio icons must load and differ, or samePixmap could not tell enabled from
        // disabled.
        Q_INIT_RESOURCE(images);
        QVERIFY(!QPixmap(":/images/icons/radio_en.png").isNull());
        QVERIFY(!QPixmap(":/images/icons/radio_dis.png").isNull());
        QVERIFY(QPixmap(":/images/icons/radio_en.png").toImage() != QPixmap(":/images/icons/radio_dis.png").toImage());
        QVERIFY(sim.startOnFreeAddress());
    }

    void init()
    {
        // Runs before every test: reloads the default parameters, drops overrides, sets the state
        // to not measuring, clears the command log and resets the seam periods a previous test may
        // have shortened.
        QVERIFY(sim.loadState(ControllerSim::defaultStateFile()));
        sim.clearFaults();
        sim.setStatus(QStringLiteral("none"));
        sim.clearReceived();
        StatusBarSeams::reset();
    }

    void cameraWidgetsFollowCameraCount()
    {
        Rig rig(sim);
        QVERIFY(rig.connected);
        CamStatusBar *bar = new CamStatusBar(rig.io.get(), &rig.window);
        QCOMPARE(bar->windowTitle(), QStringLiteral("Camera Status"));
        QCOMPARE(camLabels(bar), (QStringList{"c01", "c02", "c03", "c04"}));
        // " - / - " is the placeholder before any count has been read.
        QCOMPARE(camTexts(bar), repeated(" - / - ", 4));
        QLineEdit *edit = camWidgets(bar).first()->findChild<QLineEdit *>();
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->size(), QSize(60, 16));

        // Not measuring: only every tenth poll of the program asks.
        const QPointer<CamStatusWidget> oldWidget = camWidgets(bar).first();
        sim.setParameter("camera number_of_cameras", "6");
        sim.clearReceived();
        // Ten polls while not measuring cause exactly one read of the camera count, and the six
        // widgets that result replace the old four entirely, so the guarded pointer is null.
        for (int i = 0; i < 10; ++i)
            bar->update_status("none");
        QCOMPARE(camLabels(bar), (QStringList{"c01", "c02", "c03", "c04", "c05", "c06"}));
        QCOMPARE(bar->findChildren<CamStatusWidget *>().size(), 6);
        QVERIFY(oldWidget.isNull());
        QCOMPARE(sim.commands(), QStringList{"milvor2 get camera number_of_cameras"});

        // "err" is treated as not measuring as well: ten more polls give one more read, and the
        // unchanged count keeps six widgets.
        for (int i = 0; i < 10; ++i)
            bar->update_status("err");
        QCOMPARE(sim.commands().count("milvor2 get camera number_of_cameras"), 2);
        QCOMPARE(bar->findChildren<CamStatusWidget *>().size(), 6);
    }

    void unreadableCameraCountBuildsNothing()
    {
        Rig rig(sim);
        // With the count unreadable the bar builds no widgets, and measuring reads no per-camera
        // counts.
        sim.overrideReply("milvor2 get camera number_of_cameras", ErrorReply);
        CamStatusBar *bar = new CamStatusBar(rig.io.get(), &rig.window);
        rig.window.addToolBar(bar);
        rig.window.show();
        QVERIFY(bar->findChildren<CamStatusWidget *>().isEmpty());

        bar->update_status("mea");
        QVERIFY(bar->findChildren<CamStatusWidget *>().isEmpty());
        QVERIFY(sim.commands().filter("number_of_rays").isEmpty());

        sim.clearFaults();
        setAllCameraCounts(sim, 4, 7, 6);
        bar->update_status("mea");
        // After the fault is cleared, a single measuring update both builds the four widgets and
        // fills them with 7/6.
        QCOMPARE(camTexts(bar), repeated("7/6", 4));
    }

    void markerCountsWhileMeasuring_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("mea") << QByteArray("mea");
        QTest::newRow("cal") << QByteArray("cal");
    }

    void markerCountsWhileMeasuring()
    {
        QFETCH(QByteArray, status);
        Rig rig(sim);
        CamStatusBar *bar = new CamStatusBar(rig.io.get(), &rig.window);
        rig.window.addToolBar(bar);

        // Hidden: nothing is read.
        sim.clearReceived();
        // The window is not shown yet, so even a measuring status reads nothing.
        bar->update_status(status.constData());
        QVERIFY(sim.commands().isEmpty());

        rig.window.show();
        sim.setParameter("status number_of_rays c01", "12");
        sim.setParameter("status number_of_used_rays c01", "10");
        sim.overrideReply("milvor2 get status number_of_rays c02", ErrorReply);
        sim.setParameter("status number_of_used_rays c02", "5");
        sim.setParameter("status number_of_rays c03", "3");
        sim.overrideReply("milvor2 get status number_of_used_rays c03", ErrorReply);
        sim.overrideReply("milvor2 get status number_of_rays c04", ErrorReply);
        sim.overrideReply("milvor2 get status number_of_used_rays c04", ErrorReply);
        bar->update_status(status.constData());
        // Each failed half shows " - " on its own: c02 keeps its used count 5, c03 its detected
        // count 3, and c04 fails both.
        QCOMPARE(camTexts(bar), (QStringList{"12/10", " - /5", "3/ - ", " - / - "}));

        // While measuring a new camera count is taken at once.
        sim.clearFaults();
        // While measuring, the count is read on every update, so going from four to five cameras
        // takes one call.
        sim.setParameter("camera number_of_cameras", "5");
        setAllCameraCounts(sim, 5, 4, 4);
        bar->update_status(status.constData());
        QCOMPARE(camLabels(bar), (QStringList{"c01", "c02", "c03", "c04", "c05"}));
        QCOMPARE(camTexts(bar), repeated("4/4", 5));
    }

    void monitorMessage_data()
    {
        QTest::addColumn<QByteArray>("sender");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("shown");

        const QStringList fromController = repeated("7/6", 4);
        // Only sender FlatviewModule with type 1 is used. The text is split on ';', empty parts
        // are dropped and the groups fill cameras from c01. Here 3/2 and 5/5 go to c01 and c02,
        // and c03 and c04 keep the controller's 7/6.
        QTest::newRow("groups of the monitor, empty part skipped")
            << QByteArray("FlatviewModule") << 1 << QByteArray("3/2;;5/5;")
            << QStringList{"3/2", "5/5", "7/6", "7/6"};
        // Groups beyond the camera count are ignored.
        QTest::newRow("more groups than cameras")
            << QByteArray("FlatviewModule") << 1 << QByteArray("1/1;2/2;3/3;4/4;5/5;6/6;")
            << QStringList{"1/1", "2/2", "3/3", "4/4"};
        QTest::newRow("other sender") << QByteArray("Flatview") << 1 << QByteArray("3/2;;5/5;") << fromController;
        // The sender must match in full; a longer name with the same beginning is ignored.
        QTest::newRow("sender only beginning alike")
            << QByteArray("FlatviewModule2") << 1 << QByteArray("3/2;;5/5;") << fromController;
        QTest::newRow("type 0") << QByteArray("FlatviewModule") << 0 << QByteArray("3/2;;5/5;") << fromController;
    }

    void monitorMessage()
    {
        QFETCH(QByteArray, sender);
        QFETCH(int, type);
        QFETCH(QByteArray, text);
        QFETCH(QStringList, shown);

        Rig rig(sim);
        setAllCameraCounts(sim, 4, 7, 6);
        CamStatusBar *bar = new CamStatusBar(rig.io.get(), &rig.window);
        rig.window.addToolBar(bar);
        rig.window.show();

        rig.io->sendMessage("CamStatusBar", sender.constData(), type, text.constData());
        QCOMPARE(camTexts(bar), repeated(" - / - ", 4)); // shown at the next update only

        bar->update_status("mea");
        QCOMPARE(camTexts(bar), shown);

        // Shown once; then the controller's counts again.
        bar->update_status("mea");
        // The second update reads the controller again, because the monitor's message is used for
        // one update only.
        QCOMPARE(camTexts(bar), repeated("7/6", 4));
    }

    void measurementStopClearsValues()
    {
        // A 50 ms frequency period lets the QTRY below see the first reading quickly.
        StatusBarSeams::setFrequencyPeriodMs(50);
        Rig rig(sim);
        setAllCameraCounts(sim, 4, 7, 6);
        sim.setParameter("status number_of_bodies", "2");
        sim.setParameter("status number_of_marker", "9");
        CamStatusBar *cams = new CamStatusBar(rig.io.get(), &rig.window);
        TrackingStatusBar *tracking = new TrackingStatusBar(rig.io.get(), &rig.window);
        FreqStatusBar *frequency = new FreqStatusBar(rig.io.get(), &rig.window, &rig.versions);
        rig.window.addToolBar(cams);
        rig.window.addToolBar(tracking);
        rig.window.addToolBar(frequency);
        rig.window.show();
        QLineEdit *frequencyField = frequency->findChild<QLineEdit *>();

        rig.setMeasuring(true);
        cams->update_status("mea");
        tracking->update_status("mea");
        QCOMPARE(camTexts(cams), repeated("7/6", 4));
        QCOMPARE(statusLabelText(tracking, "bodyCount"), QStringLiteral("2"));
        QCOMPARE(statusLabelText(tracking, "markerCount"), QStringLiteral("9"));
        QTRY_COMPARE(frequencyField->text(), QStringLiteral("60 Hz"));

        // No update_status follows: the cleared values come only from the connection noticing the
        // measurement has stopped, and the frequency bar's timers stop with it.
        rig.setMeasuring(false);
        QCOMPARE(camTexts(cams), repeated(" - / - ", 4));
        QCOMPARE(statusLabelText(tracking, "bodyCount"), QStringLiteral("-"));
        QCOMPARE(statusLabelText(tracking, "markerCount"), QStringLiteral("-"));
        QCOMPARE(frequencyField->text(), QStringLiteral(" - "));
        for (QTimer *timer : frequency->findChildren<QTimer *>())
            QVERIFY(!timer->isActive());
    }

    void releasedBarsAreLeftAlone()
    {
        Rig rig(sim);
        sim.setParameter("status number_of_bodies", "2");
        sim.setParameter("status number_of_marker", "9");
        CamStatusBar *cams = new CamStatusBar(rig.io.get(), &rig.window);
        TrackingStatusBar *tracking = new TrackingStatusBar(rig.io.get(), &rig.window);
        FreqStatusBar *frequency = new FreqStatusBar(rig.io.get(), &rig.window, &rig.versions);
        rig.window.addToolBar(cams);
        rig.window.addToolBar(tracking);
        rig.window.show();
        rig.setMeasuring(true);
        tracking->update_status("mea");
        setAllCameraCounts(sim, 4, 12, 10);
        cams->update_status("mea");
        QCOMPARE(camTexts(cams), repeated("12/10", 4));

        // Released bars no longer react to the connection, but keep their widgets and last values.
        cams->release();
        tracking->release();
        frequency->release();
        // The camera widgets stay shown with their last counts; they go with
        // the bar.
        QCOMPARE(camLabels(cams), (QStringList{"c01", "c02", "c03", "c04"}));
        for (CamStatusWidget *widget : camWidgets(cams))
            QVERIFY(widget->isVisibleTo(cams));

        rig.setMeasuring(false);
        // The tracking bar, released, keeps 2 after measuring stops instead of falling back to
        // "-".
        QCOMPARE(statusLabelText(tracking, "bodyCount"), QStringLiteral("2"));
        QCOMPARE(camTexts(cams), repeated("12/10", 4));

        // Gone bars are not called any more.
        delete cams;
        delete frequency;
        rig.io->sendMessage("CamStatusBar", "FlatviewModule", 1, "3/2;");
        rig.setMeasuring(true);
        rig.setMeasuring(false);
    }

    void trackingNumbers()
    {
        Rig rig(sim);
        sim.setParameter("status number_of_bodies", "3");
        // A failed marker read shows "-1" after an update, unlike the "-" placeholder shown before
        // any read.
        sim.overrideReply("milvor2 get status number_of_marker", ErrorReply);
        TrackingStatusBar *bar = new TrackingStatusBar(rig.io.get(), &rig.window);
        rig.window.addToolBar(bar);
        QCOMPARE(bar->windowTitle(), QStringLiteral("Tracking Status"));
        QCOMPARE(statusLabelText(bar, "bodyCount"), QStringLiteral("-"));
        QCOMPARE(statusLabelText(bar, "markerCount"), QStringLiteral("-"));

        // Hidden, the bar reads nothing and keeps its placeholders.
        bar->update_status("mea"); // hidden
        QCOMPARE(statusLabelText(bar, "bodyCount"), QStringLiteral("-"));

        rig.window.show();
        // "cal" counts as measuring, just as "mea" does.
        bar->update_status("cal");
        QCOMPARE(statusLabelText(bar, "bodyCount"), QStringLiteral("3"));
        QCOMPARE(statusLabelText(bar, "markerCount"), QStringLiteral("-1"));

        sim.clearReceived();
        // Neither "none" nor "wait" reads anything, and both keep the last values shown.
        bar->update_status("none");
        bar->update_status("wait");
        QCOMPARE(statusLabelText(bar, "bodyCount"), QStringLiteral("3"));
        QVERIFY(sim.commands().isEmpty());
    }

    void frequencyText_data()
    {
        QTest::addColumn<QString>("value"); // empty: the read fails
        QTest::addColumn<QString>("shown");
        // The rows fix the shown text: 59.94 and 59.46 both show 60 Hz and 49.44 shows 49 Hz. Zero
        // shows "0 Hz", while negative, non-numeric and failed reads all show the placeholder.
        QTest::newRow("59.94 rounds up") << "59.94" << "60 Hz";
        QTest::newRow("49.44 stays") << "49.44" << "49 Hz";
        QTest::newRow("59.46 rounds up") << "59.46" << "60 Hz";
        QTest::newRow("0") << "0" << "0 Hz";
        QTest::newRow("negative") << "-0.5" << " - ";
        QTest::newRow("not a number") << "abc" << " - ";
        QTest::newRow("failed read") << "" << " - ";
    }

    void frequencyText()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        Rig rig(sim);
        if (value.isEmpty())
            sim.overrideReply("milvor2 get status output_frequency", ErrorReply);
        else
            sim.setParameter("status output_frequency", value);
        FreqStatusBar *bar = new FreqStatusBar(rig.io.get(), &rig.window, &rig.versions);
        QLineEdit *field = bar->findChild<QLineEdit *>();
        QCOMPARE(field->text(), QStringLiteral(" - "));
        QCOMPARE(field->size(), QSize(80, 16));
        // Writing "x" first proves showFrequency writes the field even when the result is the
        // placeholder.
        field->setText(QStringLiteral("x"));
        bar->showFrequency();
        QCOMPARE(field->text(), shown);
    }

    void frequencyNeedsProtocol017()
    {
        {
            // Below protocol 0.17 the bar does not even send the frequency read; 0.17.0 is enough.
            Rig rig(sim, VersionTriple(0, 16, 9));
            FreqStatusBar *bar = new FreqStatusBar(rig.io.get(), &rig.window, &rig.versions);
            bar->showFrequency();
            QCOMPARE(bar->findChild<QLineEdit *>()->text(), QStringLiteral(" - "));
            QVERIFY(sim.commands().filter("output_frequency").isEmpty());
        }
        Rig rig(sim, VersionTriple(0, 17, 0));
        FreqStatusBar *bar = new FreqStatusBar(rig.io.get(), &rig.window, &rig.versions);
        bar->showFrequency();
        QCOMPARE(bar->findChild<QLineEdit *>()->text(), QStringLiteral("60 Hz"));
    }

    void frequencyWhileWaiting()
    {
        StatusBarSeams::setFrequencyPeriodMs(30);
        Rig rig(sim);
        FreqStatusBar *bar = new FreqStatusBar(rig.io.get(), &rig.window, &rig.versions);
        rig.window.addToolBar(bar);
        QLineEdit *field = bar->findChild<QLineEdit *>();

        sim.clearReceived();
        // Hidden and waiting: nothing is read and the placeholder stays.
        bar->update_status("wait"); // hidden
        QCOMPARE(field->text(), QStringLiteral(" - "));
        QVERIFY(sim.commands().isEmpty());

        rig.window.show();
        rig.setMeasuring(true);
        QTRY_COMPARE(field->text(), QStringLiteral("60 Hz"));
        bar->update_status("wait");
        // "wait" replaces the frequency with "waiting...", and showFrequency then neither reads
        // nor overwrites it.
        QCOMPARE(field->text(), QStringLiteral("waiting..."));
        sim.setParameter("status output_frequency", "100");
        sim.clearReceived();
        bar->showFrequency();
        QCOMPARE(field->text(), QStringLiteral("waiting..."));
        QVERIFY(sim.commands().filter("output_frequency").isEmpty());

        // Going back to measuring keeps "waiting..." until the frequency timer's next read, which
        // brings the new 100 Hz.
        bar->update_status("mea"); // the text stays until the next frequency
        QCOMPARE(field->text(), QStringLiteral("waiting..."));
        QTRY_COMPARE(field->text(), QStringLiteral("100 Hz"));
    }

    void frameLossColours_data()
    {
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<QString>("lost"); // empty: the read fails
        QTest::addColumn<QString>("style");
        // From protocol 1.8 the rows expect red for 4 or more lost frames or a failed read, orange
        // for 3, khaki for 2 and no style for 1. Protocol 1.7.9 is never coloured.
        const VersionTriple colours(1, 8, -1);
        QTest::newRow("7") << colours << "7" << "QLineEdit { background-color: red; }";
        QTest::newRow("4") << colours << "4" << "QLineEdit { background-color: red; }";
        QTest::newRow("3") << colours << "3" << "QLineEdit { background-color: orange; }";
        QTest::newRow("2") << colours << "2" << "QLineEdit { background-color: khaki; }";
        QTest::newRow("1") << colours << "1" << "";
        QTest::newRow("failed read") << colours << "" << "QLineEdit { background-color: red; }";
        QTest::newRow("protocol 1.7: never coloured") << VersionTriple(1, 7, 9) << "7" << "";
    }

    void frameLossColours()
    {
        QFETCH(VersionTriple, protocol);
        QFETCH(QString, lost);
        QFETCH(QString, style);
        Rig rig(sim, protocol);
        if (lost.isEmpty())
            sim.overrideReply("milvor2 get status frames_lost", ErrorReply);
        else
            sim.setParameter("status frames_lost", lost);
        FreqStatusBar *bar = new FreqStatusBar(rig.io.get(), &rig.window, &rig.versions);
        rig.window.addToolBar(bar);
        rig.window.show();
        QLineEdit *field = bar->findChild<QLineEdit *>();
        // A preset style shows that the bar replaces the field's whole style sheet, down to an
        // empty one.
        field->setStyleSheet(QStringLiteral("QLineEdit { color: blue; }"));
        // Even while not measuring, a shown bar reads the frames_lost count on update.
        bar->update_status("none");
        QCOMPARE(field->styleSheet(), style);
    }

    void radioChannel_data()
    {
        QTest::addColumn<QString>("available"); // empty: the read fails
        QTest::addColumn<QString>("radio");     // empty: the read fails
        QTest::addColumn<bool>("shownAvailable");
        QTest::addColumn<QString>("channel");
        // The radio reply starts with the channel. A channel of 0 or a non-numeric one, an
        // unavailable radio or either read failing all show "-" with the disabled icon.
        QTest::newRow("yes, channel 12") << "yes" << "12 0x1A2B" << true << "12";
        QTest::newRow("no") << "no" << "12 0x1A2B" << false << "-";
        QTest::newRow("availability unreadable") << "" << "12 0x1A2B" << false << "-";
        QTest::newRow("radio unreadable") << "yes" << "" << false << "-";
        QTest::newRow("channel 0") << "yes" << "0 0x1A2B" << false << "-";
        QTest::newRow("channel not a number") << "yes" << "x12 0x1A2B" << false << "-";
    }

    void radioChannel()
    {
        QFETCH(QString, available);
        QFETCH(QString, radio);
        QFETCH(bool, shownAvailable);
        QFETCH(QString, channel);

        // A 60 s period keeps the bar's own timer out of the test; only the explicit update_status
        // calls read.
        StatusBarSeams::setRadioPeriodMs(60000);
        Rig rig(sim);
        if (available.isEmpty())
            sim.overrideReply("milvor2 get oxawpan available", ErrorReply);
        else
            sim.setParameter("oxawpan available", available);
        if (radio.isEmpty())
            sim.overrideReply("milvor2 get oxawpan radio", ErrorReply);
        else
            sim.setParameter("oxawpan radio", radio);

        RadioStatusBar *bar = new RadioStatusBar(rig.io.get(), &rig.window, &rig.versions);
        QLabel *icon = bar->findChild<QLabel *>("radioIcon");
        // The icon starts disabled and shows the disabled image before any read.
        QVERIFY(!icon->isEnabled());
        QVERIFY(samePixmap(icon, ":/images/icons/radio_dis.png"));
        QCOMPARE(statusLabelText(bar, "radioChannel"), QStringLiteral("-"));

        bar->update_status();
        QCOMPARE(statusLabelText(bar, "radioChannel"), channel);
        QCOMPARE(icon->isEnabled(), shownAvailable);
        QVERIFY(samePixmap(icon, shownAvailable ? ":/images/icons/radio_en.png" : ":/images/icons/radio_dis.png"));
    }

    void radioIconStaysEnabled()
    {
        StatusBarSeams::setRadioPeriodMs(60000);
        Rig rig(sim);
        sim.setParameter("oxawpan available", "yes");
        sim.setParameter("oxawpan radio", "12 0x1A2B");
        RadioStatusBar *bar = new RadioStatusBar(rig.io.get(), &rig.window, &rig.versions);
        QLabel *icon = bar->findChild<QLabel *>("radioIcon");
        bar->update_status();
        QCOMPARE(statusLabelText(bar, "radioChannel"), QStringLiteral("12"));

        sim.setParameter("oxawpan radio", "13 0x1A2B");
        bar->update_status();
        QCOMPARE(statusLabelText(bar, "radioChannel"), QStringLiteral("13"));

        sim.setParameter("oxawpan available", "no");
        bar->update_status();
        QCOMPARE(statusLabelText(bar, "radioChannel"), QStringLiteral("-"));
        QVERIFY(samePixmap(icon, ":/images/icons/radio_dis.png"));
        // Once enabled, the label stays enabled even after the radio becomes unavailable; only its
        // image goes back to the disabled one.
        QVERIFY(icon->isEnabled());
    }

    void radioPollsFromProtocol15()
    {
        StatusBarSeams::setRadioPeriodMs(60000);
        // The protocol 1.4.9 bar never polls, so the single available read counted below comes
        // from the 1.5 bar.
        Rig oldRig(sim, VersionTriple(1, 4, 9));
        Rig rig(sim, VersionTriple(1, 5, -1));
        sim.setParameter("oxawpan available", "yes");
        sim.setParameter("oxawpan radio", "12 0x1A2B");
        new RadioStatusBar(oldRig.io.get(), &oldRig.window, &oldRig.versions);
        RadioStatusBar *bar = new RadioStatusBar(rig.io.get(), &rig.window, &rig.versions);

        // The first poll comes shortly after construction; the older
        // controller's bar would have asked before it.
        QTRY_COMPARE(statusLabelText(bar, "radioChannel"), QStringLiteral("12"));
        QCOMPARE(sim.commands().count("milvor2 get oxawpan available"), 1);

        // The seam is read at construction, so only bars built after this call poll every 20 ms;
        // at least four reads show repeated polling.
        StatusBarSeams::setRadioPeriodMs(20);
        Rig fastRig(sim);
        new RadioStatusBar(fastRig.io.get(), &fastRig.window, &fastRig.versions);
        QTRY_VERIFY(sim.commands().count("milvor2 get oxawpan available") >= 4);
    }

    void radioStopsOnlyOnBrokenLink_data()
    {
        QTest::addColumn<bool>("closeLink");
        QTest::newRow("error reply: polling goes on") << false;
        QTest::newRow("link broken: polling ends") << true;
    }

    // An error reply keeps the timer running, while a broken link stops it. The channel shows "-"
    // in both cases.
    void radioStopsOnlyOnBrokenLink()
    {
        QFETCH(bool, closeLink);
        StatusBarSeams::setRadioPeriodMs(20);
        Rig rig(sim);
        if (closeLink)
            sim.closeOnCommand("milvor2 get oxawpan available");
        else
            sim.overrideReply("milvor2 get oxawpan available", ErrorReply);
        RadioStatusBar *bar = new RadioStatusBar(rig.io.get(), &rig.window, &rig.versions);
        // The timer is found by its object name, which the bar must keep.
        QTimer *timer = bar->findChild<QTimer *>("radioPollTimer");
        QVERIFY(timer && timer->isActive());

        if (closeLink) {
            QTRY_VERIFY(!timer->isActive());
        } else {
            QTRY_VERIFY(sim.commands().count("milvor2 get oxawpan available") >= 4);
            QVERIFY(timer->isActive());
        }
        QCOMPARE(statusLabelText(bar, "radioChannel"), QStringLiteral("-"));
    }

    void configurationLabel_data()
    {
        QTest::addColumn<QString>("description"); // empty: the reads fail
        QTest::addColumn<QString>("shown");
        // Double quotes are removed wherever they occur, not only at the ends.
        QTest::newRow("quotes removed") << "\"lab setup\""
                                        << "Configuration 'lab setup' on Controller 'tracker-sim'";
        QTest::newRow("quote inside") << "lab \"A\" setup"
                                      << "Configuration 'lab A setup' on Controller 'tracker-sim'";
        // With both reads failing, both names are empty but the sentence around them stays.
        QTest::newRow("failed reads") << "" << "Configuration '' on Controller ''";
    }

    void configurationLabel()
    {
        QFETCH(QString, description);
        QFETCH(QString, shown);
        Rig rig(sim);
        if (description.isEmpty()) {
            sim.overrideReply("milvor2 get config desc", ErrorReply);
            sim.overrideReply("milvor2 get system hostname", ErrorReply);
        } else {
            sim.setParameter("config desc", description);
        }
        // The label is filled in the constructor, before any update_status call.
        AppStatusBar *bar = new AppStatusBar(rig.io.get(), &rig.window);
        QCOMPARE(statusLabelText(bar, "configurationLabel"), shown);
    }

    void configurationLabelFollowsChanges()
    {
        Rig rig(sim);
        AppStatusBar *bar = new AppStatusBar(rig.io.get(), &rig.window);
        sim.setParameter("config desc", "\"second\"");
        sim.setParameter("system hostname", "other-host");
        // update_status reads both the description and the host name again.
        bar->update_status();
        QCOMPARE(statusLabelText(bar, "configurationLabel"),
                 QStringLiteral("Configuration 'second' on Controller 'other-host'"));
    }

    void messageLabelFollowsStatusMessage()
    {
        Rig rig(sim);
        AppStatusBar *bar = new AppStatusBar(rig.io.get(), &rig.window);
        rig.window.setStatusBar(bar);
        rig.window.show();

        // The 100 ms time-out clears the label on its own; QTRY waits for that.
        bar->showMessage(QStringLiteral("measurement started"), 100);
        QCOMPARE(statusLabelText(bar, "messageLabel"), QStringLiteral("measurement started"));
        QTRY_COMPARE(statusLabelText(bar, "messageLabel"), QString());

        // Rich text is passed through unchanged, and clearMessage empties the label at once.
        bar->showMessage(QStringLiteral("<b>bold</b> text"));
        QCOMPARE(statusLabelText(bar, "messageLabel"), QStringLiteral("<b>bold</b> text"));
        bar->clearMessage();
        QCOMPARE(statusLabelText(bar, "messageLabel"), QString());
    }
};

MILVOR2_TEST_MAIN(TestStatusBars)
#include "tst_statusbars.moc"
