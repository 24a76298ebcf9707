#include "filesizelimit.h"
#include "testmain.h"
#include "windowlayout.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>

// The window layout file against a real main window.
class TestWindowLayout : public QObject
{
    Q_OBJECT

    // A main window with a tool bar and a dock, as the program and its
    // plugins build them (state is matched by object name).
    struct Window : QMainWindow
    {
        QToolBar *toolBar;
        QDockWidget *dock;
        Window()
        {
            setCentralWidget(new QLabel("central"));
            toolBar = addToolBar("Tools");
            toolBar->setObjectName("toolBar_main");
            toolBar->addAction("Start");
            dock = new QDockWidget("Events");
            dock->setObjectName("dock_events");
            dock->setWidget(new QLabel("events"));
            addDockWidget(Qt::BottomDockWidgetArea, dock);
        }
    };

    struct Fixture
    {
        QTemporaryDir dir;
        QString userFile = dir.path() + "/config/milvor.layout";
        QString defaultFile = dir.path() + "/program/milvor.layout";
        QStringList titles;
        QStringList texts;
        WarningSink sink()
        {
            return [this](const QString &title, const QString &text) {
                titles << title;
                texts << text;
            };
        }
        static void put(const QString &path, const QByteArray &content)
        {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        static QByteArray content(const QString &path)
        {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        }
    };

    // Saves a window arranged by arrange() to path.
    template <typename Arrange>
    static void saveArranged(const QString &path, Arrange arrange, Fixture &f)
    {
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        arrange(w);
        QVERIFY(WindowLayout::save(&w, path, f.sink()));
    }

private slots:
    void saveThenLoadGivesTheSameArrangement()
    {
        Fixture f;
        QByteArray geometry;
        QByteArray state;
        {
            Window w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.setGeometry(40, 50, 700, 500);
            w.addDockWidget(Qt::RightDockWidgetArea, w.dock);
            w.addToolBar(Qt::LeftToolBarArea, w.toolBar);
            QTRY_COMPARE(w.geometry().size(), QSize(700, 500));
            geometry = w.saveGeometry();
            state = w.saveState(0);
            QVERIFY(WindowLayout::save(&w, f.userFile, f.sink()));
        }

        // The file: length byte, geometry, state.
        const QByteArray file = Fixture::content(f.userFile);
        QCOMPARE(int(quint8(file.at(0))), geometry.size());
        QCOMPARE(file.mid(1, geometry.size()), geometry);
        QCOMPARE(file.mid(1 + geometry.size()), state);

        Window back;
        QVERIFY(!back.isVisible());
        QVERIFY(WindowLayout::load(&back, f.userFile, f.defaultFile, false, f.sink()));
        QVERIFY(back.isVisible());
        QTRY_COMPARE(back.geometry().size(), QSize(700, 500));
        QCOMPARE(back.dockWidgetArea(back.dock), Qt::RightDockWidgetArea);
        QCOMPARE(back.toolBarArea(back.toolBar), Qt::LeftToolBarArea);
        QVERIFY(f.texts.isEmpty());
    }

    void choosesBetweenUserAndDefaultFile()
    {
        Fixture f;
        saveArranged(f.defaultFile, [](Window &w) { w.addDockWidget(Qt::LeftDockWidgetArea, w.dock); }, f);

        // No user file yet: the default file.
        {
            Window w;
            QVERIFY(WindowLayout::load(&w, f.userFile, f.defaultFile, false, f.sink()));
            QCOMPARE(w.dockWidgetArea(w.dock), Qt::LeftDockWidgetArea);
        }
        saveArranged(f.userFile, [](Window &w) { w.addDockWidget(Qt::TopDockWidgetArea, w.dock); }, f);
        {
            Window w;
            QVERIFY(WindowLayout::load(&w, f.userFile, f.defaultFile, false, f.sink()));
            QCOMPARE(w.dockWidgetArea(w.dock), Qt::TopDockWidgetArea);
        }
        // "Set to default" takes the default file and keeps the user file.
        const QByteArray user = Fixture::content(f.userFile);
        {
            Window w;
            QVERIFY(WindowLayout::load(&w, f.userFile, f.defaultFile, true, f.sink()));
            QCOMPARE(w.dockWidgetArea(w.dock), Qt::LeftDockWidgetArea);
        }
        QCOMPARE(Fixture::content(f.userFile), user);
        QVERIFY(f.texts.isEmpty());
    }

    void reportsFilesThatCannotBeLoaded_data()
    {
        QTest::addColumn<QByteArray>("content");   // "<none>": no file, "<dir>": a folder in its place
        QTest::addColumn<QString>("text");         // %1 the path
        QTest::addColumn<bool>("shown");

        QTest::newRow("no file") << QByteArray("<none>") << "File %1 not found." << false;
        QTest::newRow("unopenable") << QByteArray("<dir>") << "Unsuccessful to open %1\n" << false;
        QTest::newRow("empty") << QByteArray() << "Error reading %1" << false;
        QTest::newRow("length byte only") << QByteArray(1, '\0') << "Error reading %1" << false;
        QTest::newRow("geometry cut short") << QByteArray(1, char(46)) + QByteArray(20, 'g') << "Error reading %1" << false;
        QTest::newRow("geometry refused") << QByteArray(1, char(4)) + QByteArray("geomstate") << "Error reading %1" << true;
    }

    void reportsFilesThatCannotBeLoaded()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFETCH(bool, shown);

        Fixture f;
        if (content == "<dir>")
            QVERIFY(QDir().mkpath(f.userFile));
        else if (content != "<none>")
            Fixture::put(f.userFile, content);
        const QString path = content == "<none>" ? f.defaultFile : f.userFile;

        Window w;
        const QRect before = w.geometry();
        QVERIFY(!WindowLayout::load(&w, f.userFile, f.defaultFile, false, f.sink()));
        QCOMPARE(f.titles, QStringList("Error"));
        QVERIFY2(f.texts.first().startsWith(text.arg(path)), qPrintable(f.texts.first()));
        QCOMPARE(w.isVisible(), shown);
        if (!shown)
            QCOMPARE(w.geometry(), before);
    }

    void refusesAGeometryTheFormatCannotHold()
    {
        Fixture f;
        Fixture::put(f.userFile, "old layout");
        QVERIFY(!WindowLayout::saveBlocks(QByteArray(256, 'g'), "state", f.userFile, f.sink()));
        QCOMPARE(Fixture::content(f.userFile), QByteArray("old layout"));
        QCOMPARE(f.titles, QStringList("Error"));
        QCOMPARE(f.texts, QStringList(QString("Error writing to %1\nThe window geometry is longer than 255 bytes.").arg(f.userFile)));

        QVERIFY(WindowLayout::saveBlocks(QByteArray(255, 'g'), "state", f.userFile, f.sink()));
        QCOMPARE(Fixture::content(f.userFile), QByteArray(1, char(255)) + QByteArray(255, 'g') + "state");
        QByteArray geometry, state;
        QVERIFY(WindowLayout::parse(Fixture::content(f.userFile), &geometry, &state));
        QCOMPARE(geometry.size(), 255);
        QCOMPARE(state, QByteArray("state"));
    }

    void saveKeepsOneBackupAndSurvivesAFailedWrite()
    {
        Fixture f;
        // A start that never wrote the preferences has no folder yet.
        QVERIFY(!QDir(QFileInfo(f.userFile).absolutePath()).exists());
        QVERIFY(WindowLayout::saveBlocks("g1", "state one", f.userFile, f.sink()));
        QVERIFY(WindowLayout::saveBlocks("g2", "state two", f.userFile, f.sink()));
        const QByteArray second = Fixture::content(f.userFile);
        QCOMPARE(Fixture::content(f.userFile + ".bak"), QByteArray("\x02g1state one"));

        {
            FileSizeLimit limit(4);
            QVERIFY(!WindowLayout::saveBlocks("g3", "state three", f.userFile, f.sink()));
        }
        QCOMPARE(Fixture::content(f.userFile), second);
        QCOMPARE(Fixture::content(f.userFile + ".bak"), QByteArray("\x02g1state one"));
        QCOMPARE(QDir(QFileInfo(f.userFile).absolutePath()).entryList(QDir::Files).size(), 2);
        QCOMPARE(f.texts.size(), 1);
        QVERIFY2(f.texts.first().startsWith(QString("Error writing to %1\n").arg(f.userFile)), qPrintable(f.texts.first()));

        // A folder in the file's place cannot be opened for writing.
        Fixture g;
        QVERIFY(QDir().mkpath(g.userFile));
        QVERIFY(!WindowLayout::saveBlocks("g", "s", g.userFile, g.sink()));
        QVERIFY2(g.texts.value(0).startsWith(QString("Unsuccessful to open %1\n").arg(g.userFile)), qPrintable(g.texts.value(0)));
    }
};

MILVOR2_TEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
