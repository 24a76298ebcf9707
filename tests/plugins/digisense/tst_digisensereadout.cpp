/*
 * Checks DigisenseReadout, the tree of hands and fingers filled from the simulator's scripted "gl"
 * lines, and the XML file it keeps its preferences in. handGroup builds one hand's bracketed
 * group, and scriptLine makes every "gl" reply the same line. Display wraps the widget and reads
 * its cells and row colours, and command sends a raw controller command. Tests start tracking with
 * a command and wait with QTRY for the tree to fill. init removes the preferences folder before
 * each test so none sees another's file.
 */
#include "digisensefixture.h"
#include "digisensereadout.h"
#include "keptfiles.h"
#include "testmain.h"
#include "textfit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTreeWidget>

// The hand data display fed by the simulated controller's "gl" lines, and
// its preferences file.
namespace tst_digisensereadout {

// Passed to the widget; it matches the version folder in prefsDir().
const char Version[] = "v2.2.3";

QString prefsDir()
{
    return QDir::homePath() + "/.OXA/Milvor2/modules/digisense/v2.2.3/config";
}

// Builds six bracketed fields: id with quality and "0 1", position, a 3×3 matrix, tip, the
// identity matrix and six numbers. For example, handGroup(0, "1.0", "100 0 0", "10 0 0") starts
// "[0 1.0 0 1][100 0 0][0 1 0 -1 0 0 0 0 1][10 0 0]".
QByteArray handGroup(int id, const char *quality, const QByteArray &position, const QByteArray &tip)
{
    return "[" + QByteArray::number(id) + ' ' + quality + " 0 1][" + position + "][0 1 0 -1 0 0 0 0 1][" + tip
           + "][1 0 0 0 1 0 0 0 1][8 40 20 25 10 20]";
}

struct Display
{
    // The widget is shown so it lays out like a real display. The tree pointer is taken once.
    explicit Display(DigisenseFixture &f) : widget(f.io.get(), nullptr, &f.versions, Version)
    {
        widget.show();
        tree = widget.tree();
    }
    // A negative finger reads the hand row itself. Missing rows return marker texts, so a failed
    // compare names the missing level.
    QString cell(int hand, int finger, int column) const
    {
        QTreeWidgetItem *h = tree->topLevelItem(hand);
        if (!h)
            return "<no hand>";
        QTreeWidgetItem *item = finger < 0 ? h : h->child(finger);
        return item ? item->text(column) : "<no finger>";
    }
    QColor colour(int hand) const
    {
        QTreeWidgetItem *h = tree->topLevelItem(hand);
        return h ? h->background(0).color() : QColor();
    }
    DigisenseReadout widget;
    QTreeWidget *tree = nullptr;
};

bool command(DigisenseFixture &f, const char *text)
{
    // A return value of 0 from sendCommand counts as success; the reply text is not looked at.
    char reply[IOManager::TextSize];
    return f.io->sendCommand(reply, "%s", text) == 0;
}

void scriptLine(DigisenseFixture &f, const QByteArray &line)
{
    // The lambda ignores its argument and returns the captured line for every request.
    f.sim.setScriptedLines("gl", [line](quint64) { return QList<QByteArray>{line}; });
}

}

class TestDigisenseReadout : public QObject
{
    Q_OBJECT

private slots:
    void init() { QDir(tst_digisensereadout::prefsDir()).removeRecursively(); }

    void handAndRoomCoordinates()
    {
        using namespace tst_digisensereadout;
        DigisenseFixture f;
        f.sim.setFrameRate(50);
        // The count "2" is followed by two groups, one for each hand.
        scriptLine(f, "gl 2 " + handGroup(0, "1.0", "100 0 0", "10 0 0") + handGroup(1, "1.0", "5 5 5", "1 1 1"));
        QVERIFY(f.start());
        Display d(f);
        QVERIFY(command(f, "milvor2 tracking start"));
        // Waits for the first finger of H1, whose column 2 shows the tip's x value.
        QTRY_COMPARE(d.cell(0, 0, 2), QString("10.00"));
        QCOMPARE(d.tree->topLevelItemCount(), 2);
        QCOMPARE(d.cell(0, -1, 0), QString("H1"));
        QCOMPARE(d.cell(0, -1, 1), QString("Left hand"));
        QCOMPARE(d.tree->topLevelItem(0)->childCount(), 3);
        QCOMPARE(d.cell(0, 2, 0), QString("middle"));
        QCOMPARE(d.cell(0, 0, 3) + ' ' + d.cell(0, 0, 4), QString("0.00 0.00"));
        QCOMPARE(d.cell(0, -1, 2), QString("100.00"));
        QCOMPARE(d.cell(0, -1, 6) + ' ' + d.cell(0, -1, 7), QString("0.00 90.00"));
        QCOMPARE(d.colour(0), QColor(Qt::green));
        // Hand 2 has no geometry: no fingers, no values, base colour.
        QCOMPARE(d.cell(1, -1, 1), QString());
        QCOMPARE(d.tree->topLevelItem(1)->childCount(), 0);
        QCOMPARE(d.cell(1, -1, 2), QString());
        QCOMPARE(d.colour(1), QApplication::palette().color(QPalette::Base));
        // Starting tracking switched the controller's gl output on.
        QCOMPARE(f.sim.parameter("output active chmon gl"), QString("yes"));

        d.tree->topLevelItem(0)->setExpanded(true);
        d.widget.findChild<QRadioButton *>("radioButton_room")->setChecked(true);
        // In room coordinates the same finger reads 100.00 10.00 0.00.
        QCOMPARE(d.cell(0, 0, 2) + ' ' + d.cell(0, 0, 3) + ' ' + d.cell(0, 0, 4), QString("100.00 10.00 0.00"));

        QVERIFY(command(f, "milvor2 tracking stop"));
        QTRY_COMPARE(d.tree->topLevelItemCount(), 0);
        // After stop the tree is empty and numberOfHands() reports -1.
        QCOMPARE(d.widget.numberOfHands(), -1);
        // The next start rebuilds the rows, expanded as they were.
        QVERIFY(command(f, "milvor2 tracking start"));
        QTRY_COMPARE(d.tree->topLevelItemCount(), 2);
        QVERIFY(d.tree->topLevelItem(0)->isExpanded());
        QVERIFY(command(f, "milvor2 tracking stop"));
    }

    // The column titles show whole, each apart from its neighbours, with a
    // hand and its fingers shown.
    void textsShownWhole()
    {
        using namespace tst_digisensereadout;
        DigisenseFixture f;
        f.sim.setFrameRate(50);
        scriptLine(f, "gl 1 " + handGroup(0, "1.0", "100 0 0", "10 0 0"));
        QVERIFY(f.start());
        Display d(f);
        // The size is fixed before measuring, so the clipping check is repeatable.
        d.widget.resize(900, 240);
        QVERIFY(command(f, "milvor2 tracking start"));
        QTRY_COMPARE(d.cell(0, 0, 2), QString("10.00"));
        d.tree->topLevelItem(0)->setExpanded(true);
        const QStringList clipped = clippedTexts(&d.widget);
        QVERIFY(saveScreenshot(&d.widget, "digisense-handdata"));
        QVERIFY(command(f, "milvor2 tracking stop"));
        // The check comes last, so the screenshot exists and tracking is stopped even when titles
        // are clipped.
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
    }

    // With protocol 1.12 the colour follows hand_tracked. With 1.6 it is red whatever the
    // parameter says.
    void trackingColours_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("tracked");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("tracked") << 12 << "yes" << QColor(Qt::yellow);
        QTest::newRow("lost") << 12 << "no" << QColor(Qt::red);
        QTest::newRow("protocol 1.6") << 6 << "yes" << QColor(Qt::red);
    }
    void trackingColours()
    {
        using namespace tst_digisensereadout;
        QFETCH(int, minor);
        QFETCH(QString, tracked);
        QFETCH(QColor, colour);
        DigisenseFixture f;
        f.setProtocol(1, minor);
        f.sim.setFrameRate(50);
        f.sim.setParameter("digisense hand_tracked b01", tracked);
        scriptLine(f, "gl 1 " + handGroup(0, "0.5", "7 8 9", "1 2 3"));
        QVERIFY(f.start());
        Display d(f);
        QVERIFY(command(f, "milvor2 tracking start"));
        QTRY_COMPARE(d.colour(0), colour);
        // Below quality 1 the values are not taken over.
        QCOMPARE(d.cell(0, -1, 2), QString("-"));
        // hand_tracked is asked only from protocol minor 7 on.
        QCOMPARE(f.commands("milvor2 get digisense hand_tracked").isEmpty(), minor < 7);
        QVERIFY(command(f, "milvor2 tracking stop"));
    }

    // Covers a save and its reload, the backup made by a later save, and each way a bad file is
    // reported and kept aside.
    void preferences()
    {
        using namespace tst_digisensereadout;
        DigisenseFixture f;
        QVERIFY(f.start());
        {
            Display d(f);
            QVERIFY(d.widget.useHandCoordinates());
            QVERIFY(f.events.texts().isEmpty());
            d.widget.findChild<QRadioButton *>("radioButton_room")->setChecked(true);
            d.widget.savePreferences();
        }
        const QString file = prefsDir() + "/digisense-preferences.xml";
        // Needs xmllint on the path; exit code 0 means the file is well-formed XML.
        QCOMPARE(QProcess::execute("xmllint", {"--noout", file}), 0);
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray text = in.readAll();
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n    <COORDINATE_SYSTEM ROOM=\"true\"/>\n"));
        in.close();
        {
            Display d(f);
            QVERIFY(!d.widget.useHandCoordinates());
            QVERIFY(d.widget.findChild<QRadioButton *>("radioButton_room")->isChecked());
            d.widget.savePreferences();
        }
        // The second save moved the first file to the ".bak" name.
        QVERIFY(QFile::exists(file + ".bak"));

        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Writes a cut-off document.
        out.write("<MILVOR><TREE_ITEM_3/><COORDINATE_SYSTEM");
        out.close();
        {
            Display d(f);
            QVERIFY(d.widget.useHandCoordinates());
            // The TREE_ITEM_3 element in the broken file is not applied.
            QVERIFY(!d.widget.isExpanded(3));
            QCOMPARE(f.events.texts().size(), 1);
            QVERIFY(f.events.texts().first().startsWith("Error ln367: Loading Digisense preferences while parsing " + file
                                                        + " (Line 1, Column"));
        }
        // What a display opened on the file reports; it keeps the built-in
        // values. The refused file is kept aside, whole, beyond the display's
        // saves; "<kept>" stands for its new name.
        const auto reportFor = [&](const QByteArray &content) {
            // Kept files listed now let the new one be found by difference afterwards.
            const QStringList before = keptFiles(file);
            // Each way the check can fail returns its own placeholder text, so QCOMPARE shows
            // which step failed.
            if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
                return QStringLiteral("<not written>");
            out.close();
            QString text;
            {
                Display d(f);
                if (!d.widget.useHandCoordinates())
                    return QStringLiteral("<file applied>");
                text = f.events.texts().isEmpty() ? QStringLiteral("<nothing reported>") : f.events.texts().last();
                // The second save would replace the backup of the first.
                d.widget.savePreferences();
                d.widget.savePreferences();
            }
            QStringList kept = keptFiles(file);
            for (const QString &old : before)
                kept.removeAll(old);
            // Exactly one new kept copy must exist, and it must hold the content unchanged.
            if (kept.size() != 1)
                return QStringLiteral("<kept %1 times>").arg(kept.size());
            if (fileContent(kept.first()) != content)
                return QStringLiteral("<kept file differs>");
            // Replaces the kept copy's name, which changes from run to run, so the expected text
            // stays fixed.
            return text.replace(kept.first(), QStringLiteral("<kept>"));
        };
        QCOMPARE(reportFor("<MILVOR><TREE_ITEM_3/><COORDINATE_SYSTEM"),
                 "Error ln367: Loading Digisense preferences while parsing " + file
                     + " (Line 1, Column 40) :\nPremature end of document.. Using built-in values. The file was kept as "
                       "<kept>");
        QCOMPARE(reportFor("<PREFS/>"), "Error ln367: Loading Digisense preferences Error while parsing " + file
                                            + " : The file doesn't look like a valid preferences file. Using "
                                              "built-in values. The file was kept as <kept>");
        // Files no parser should take whole: the shared preference file
        // limits, in the display's own texts.
        QCOMPARE(reportFor("<MILVOR>" + QByteArray("<a>").repeated(80000)),
                 "Error ln367: Loading Digisense preferences while parsing " + file
                     + " (Line 1, Column 56) :\nelements are nested deeper than 16 levels. Using built-in values. The "
                       "file was kept as <kept>");
        // A file of more than 300 KiB is reported as unreadable rather than parsed.
        QCOMPARE(reportFor("<MILVOR><COORDINATE_SYSTEM ROOM=\"true\"/>" + QByteArray(300 * 1024, ' ') + "</MILVOR>"),
                 "Error ln367: Loading Digisense preferences. File " + file
                     + " cannot be opened for reading. Using built-in values. The file was kept as <kept>");
        // No name is free to keep it under: the display leaves the file as
        // it is.
        {
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("<PREFS/>");
            out.close();
            // Takes every name a kept copy could use, for this scope.
            KeptNamesTaken taken(file);
            const QStringList before = keptFiles(file);
            Display d(f);
            QCOMPARE(f.events.texts().last(), "Error ln367: Loading Digisense preferences Error while parsing " + file
                                                  + " : The file doesn't look like a valid preferences file. Using "
                                                    "built-in values. The file cannot be kept aside, so the "
                                                    "preferences of this session are not saved");
            d.widget.savePreferences();
            // With nowhere to keep the bad file, saving leaves it untouched and adds no kept copy.
            QCOMPARE(fileContent(file), QByteArray("<PREFS/>"));
            QCOMPARE(keptFiles(file), before);
        }
        // A folder in the file's place cannot be read as a file.
        QVERIFY(QFile::remove(file));
        // With a folder of the same name in its place, loading and saving each report their own
        // error, and nothing is kept aside.
        QVERIFY(QDir().mkpath(file));
        {
            Display d(f);
            QCOMPARE(f.events.texts().last(), "Error ln367: Loading Digisense preferences. File " + file
                                                  + " cannot be opened for reading. Using built-in values");
            d.widget.savePreferences();
            QCOMPARE(f.events.texts().last(),
                     "Error ln367: Writing Digisense preferences. File " + file + " cannot be opened for writing");
        }
    }
};

MILVOR2_TEST_MAIN(TestDigisenseReadout)
#include "tst_digisensereadout.moc"
