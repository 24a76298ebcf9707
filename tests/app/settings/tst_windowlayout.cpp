/*
 * Tests WindowLayout, which keeps a main window's geometry and its saveState() data in one file: a
 * length byte, the geometry block, then the state block. Each test builds the Window below and
 * saves it, or writes raw blocks, into a temporary Fixture folder. It then loads into a fresh
 * Window and compares the arrangement, the file bytes or the Error texts gathered by the fixture's
 * sink. Damaged states are made by patching big-endian fields of a real saveState() result, at
 * offsets found from the stored object names. isSoundState() must refuse them, and load() must
 * then leave the window as built.
 */
#include "filesizelimit.h"
#include "testmain.h"
#include "windowlayout.h"

#include <QDataStream>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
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
        // Further ones for the arrangements that the state check must accept.
        QToolBar *toolBar2;
        QDockWidget *dock2;
        QDockWidget *dock3;
        // The starting areas that damagedStatesAreRefused relies on are both tool bars in the top
        // area, dock at the bottom, and dock2 and dock3 on the right, none tabbed. Object names
        // are set because saveState() records each bar and dock by name and restoreState() matches
        // them by it.
        Window()
        {
            setCentralWidget(new QLabel("central"));
            toolBar = addToolBar("Tools");
            toolBar->setObjectName("toolBar_main");
            toolBar->addAction("Start");
            toolBar2 = addToolBar("View");
            toolBar2->setObjectName("toolBar_view");
            toolBar2->addAction("Zoom");
            dock = addDock("Events", "dock_events", Qt::BottomDockWidgetArea);
            dock2 = addDock("Status", "dock_status", Qt::RightDockWidgetArea);
            dock3 = addDock("Cameras", "dock_cameras", Qt::RightDockWidgetArea);
        }
        // addDockWidget() reparents the new dock, so the window owns it and its label.
        QDockWidget *addDock(const QString &title, const QString &name, Qt::DockWidgetArea area)
        {
            auto *d = new QDockWidget(title);
            d->setObjectName(name);
            d->setWidget(new QLabel(title));
            addDockWidget(area, d);
            return d;
        }
    };

    // The state of a window arranged by the given step of stateArrangements.
    static QByteArray arrangedState(int arrangement)
    {
        // Arrangement 0, or any number without a case, keeps the window as built. An empty array
        // comes back when the window is never exposed; isSoundState() refuses length 0 (see
        // stateCheckNeedsEveryByte), so the caller's check fails instead of testing nothing.
        Window w;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return QByteArray();
        switch (arrangement) {
        case 1:
            w.splitDockWidget(w.dock2, w.dock, Qt::Horizontal);
            w.splitDockWidget(w.dock, w.dock3, Qt::Vertical);
            break;
        case 2:
            w.tabifyDockWidget(w.dock2, w.dock3);
            w.tabifyDockWidget(w.dock2, w.dock);
            break;
        case 3:
            w.dock2->setFloating(true);
            w.dock->hide();
            w.addToolBar(Qt::LeftToolBarArea, w.toolBar2);
            w.toolBar->hide();
            break;
        case 4:
            w.removeDockWidget(w.dock);
            w.removeDockWidget(w.dock2);
            w.removeDockWidget(w.dock3);
            w.removeToolBar(w.toolBar);
            w.removeToolBar(w.toolBar2);
            break;
        case 5:
            w.addToolBarBreak();
            w.addToolBar(Qt::TopToolBarArea, w.toolBar2);
            w.addToolBar(Qt::BottomToolBarArea, w.toolBar);
            w.toolBar->setFloatable(true);
            break;
        }
        // Lets the layout take in the splits, tabs and floating before saveState() records it.
        QApplication::processEvents();
        return w.saveState(0);
    }

    // Overwrites four bytes with value, most significant byte first, the order QDataStream uses by
    // default; e.g. 5 at offset 9 puts 00 00 00 05 into bytes 9 to 12.
    static void putInt(QByteArray &bytes, int offset, qint32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = char(quint32(value) >> (24 - 8 * i));
    }

    // Offset of the length field of the stored object name.
    static int nameOffset(const QByteArray &state, const QString &name)
    {
        // A QString written by a Qt_5_0 stream is a 32-bit byte length followed by UTF-16
        // characters, so streaming the name alone gives the exact bytes to search for; the result
        // is where that length field starts, or -1 if the name is absent.
        QByteArray field;
        QDataStream out(&field, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_0);
        out << name;
        return state.indexOf(field);
    }

    // A state whose bottom dock area holds sequences nested depth deep.
    static QByteArray nestedState(int depth)
    {
        // Each loop pass adds 23 bytes (three single bytes and five ints) and one level of
        // nesting, so depth 100000 writes about 2.3 MB.
        QByteArray state;
        QDataStream out(&state, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_0);
        out << qint32(0xff) << qint32(0) << quint8(0xfd) << qint32(1) << qint32(3) << QSize(400, 100);
        for (int i = 0; i < depth; ++i)
            out << quint8(0xfc) << quint8(Qt::Horizontal) << qint32(1) << quint8(0xfc) << 0 << 100 << 0 << 0;
        out << quint8(0xfc) << quint8(Qt::Horizontal) << qint32(0);
        out << QSize(400, 300) << qint32(1) << qint32(2) << qint32(1) << qint32(2);
        out << quint8(0xfc) << qint32(0);
        return state;
    }

    struct Fixture
    {
        // Declared before userFile and defaultFile because members are initialized in declaration
        // order and both read dir.path(); the folder and all in it are removed with the Fixture.
        QTemporaryDir dir;
        // The config and program subfolders do not exist until put() or a save creates them.
        QString userFile = dir.path() + "/config/milvor.layout";
        QString defaultFile = dir.path() + "/program/milvor.layout";
        QStringList titles;
        QStringList texts;
        // Appends every reported title and text in order; the lambda holds this, so the Fixture
        // must outlive each call.
        WarningSink sink()
        {
            return [this](const QString &title, const QString &text) {
                titles << title;
                texts << text;
            };
        }
        static void put(const QString &path, const QByteArray &content)
        {
            // The parent folder is created first, since config/ and program/ start out absent.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        static QByteArray content(const QString &path)
        {
            QFile f(path);
            // '<missing>' keeps an absent file from comparing equal to an empty one.
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        }
    };

    // Saves a window arranged by arrange() to path.
    template <typename Arrange>
    static void saveArranged(const QString &path, Arrange arrange, Fixture &f)
    {
        // A fresh window is shown and exposed before arrange() runs and is destroyed on return, so
        // each saved file holds one change on top of the built layout.
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        arrange(w);
        QVERIFY(WindowLayout::save(&w, path, f.sink()));
    }

private slots:
    // Saving, then loading into a hidden window, must show that window and reproduce its size, the
    // moved dock and the moved tool bar, with no warning.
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
            // The window system may apply the geometry later, so this waits for the size to arrive
            // before it is saved.
            QTRY_COMPARE(w.geometry().size(), QSize(700, 500));
            geometry = w.saveGeometry();
            state = w.saveState(0);
            QVERIFY(WindowLayout::save(&w, f.userFile, f.sink()));
        }

        // The file: length byte, geometry, state.
        const QByteArray file = Fixture::content(f.userFile);
        // The first byte holds the geometry length, so the state begins at 1 + that length.
        QCOMPARE(int(quint8(file.at(0))), geometry.size());
        QCOMPARE(file.mid(1, geometry.size()), geometry);
        QCOMPARE(file.mid(1 + geometry.size()), state);

        Window back;
        // Starting hidden lets the next checks show that load() itself makes the window visible.
        QVERIFY(!back.isVisible());
        QVERIFY(WindowLayout::load(&back, f.userFile, f.defaultFile, false, f.sink()));
        QVERIFY(back.isVisible());
        QTRY_COMPARE(back.geometry().size(), QSize(700, 500));
        QCOMPARE(back.dockWidgetArea(back.dock), Qt::RightDockWidgetArea);
        QCOMPARE(back.toolBarArea(back.toolBar), Qt::LeftToolBarArea);
        QVERIFY(f.texts.isEmpty());
    }

    // The dock goes left in the default file and to the top in the user file, so the area after
    // loading tells which file was read.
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
            // With true the default file is read although a user file exists.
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
        // A zero length byte with nothing after it is refused; 46 announces 46 geometry bytes
        // where only 20 follow.
        QTest::newRow("length byte only") << QByteArray(1, '\0') << "Error reading %1" << false;
        QTest::newRow("geometry cut short") << QByteArray(1, char(46)) + QByteArray(20, 'g') << "Error reading %1" << false;
        // Length 4 splits the rest into 'geom' and 'state', so both blocks are there but not
        // accepted; this is the only row where the window is shown despite the error.
        QTest::newRow("geometry refused") << QByteArray(1, char(4)) + QByteArray("geomstate") << "Error reading %1" << true;
    }

    void reportsFilesThatCannotBeLoaded()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFETCH(bool, shown);

        Fixture f;
        // A folder at the user path exists, so the user file is chosen, but it cannot be opened as
        // a file.
        if (content == "<dir>")
            QVERIFY(QDir().mkpath(f.userFile));
        else if (content != "<none>")
            Fixture::put(f.userFile, content);
        // Only the 'no file' row names the default file: with no user file, load() turns to the
        // default and reports that one missing.
        const QString path = content == "<none>" ? f.defaultFile : f.userFile;

        Window w;
        const QRect before = w.geometry();
        QVERIFY(!WindowLayout::load(&w, f.userFile, f.defaultFile, false, f.sink()));
        QCOMPARE(f.titles, QStringList("Error"));
        // The titles comparison returns first when nothing was reported, so first() has an entry;
        // startsWith allows detail after the expected text.
        QVERIFY2(f.texts.first().startsWith(text.arg(path)), qPrintable(f.texts.first()));
        QCOMPARE(w.isVisible(), shown);
        // Rows that fail before showing must also leave the geometry untouched.
        if (!shown)
            QCOMPARE(w.geometry(), before);
    }

    // Whatever the window holds, the state that Qt writes passes the check
    // and comes back.
    void stateCheckAcceptsWhatQtWrites_data()
    {
        QTest::addColumn<int>("arrangement");
        QTest::newRow("as built") << 0;
        QTest::newRow("nested splits") << 1;
        QTest::newRow("tabbed docks") << 2;
        QTest::newRow("floating and hidden") << 3;
        QTest::newRow("nothing docked") << 4;
        QTest::newRow("tool bar lines") << 5;
    }

    void stateCheckAcceptsWhatQtWrites()
    {
        QFETCH(int, arrangement);
        // Qt's own state is written through saveBlocks(), so load() reads exactly that state and
        // not what save() would take from w.
        const QByteArray state = arrangedState(arrangement);
        QVERIFY(WindowLayout::isSoundState(state));

        Fixture f;
        Window w;
        QVERIFY(WindowLayout::saveBlocks(w.saveGeometry(), state, f.userFile, f.sink()));
        QVERIFY(WindowLayout::load(&w, f.userFile, f.defaultFile, false, f.sink()));
        QVERIFY(f.texts.isEmpty());
        // Arrangement 2 tabbed dock3 and dock with dock2, so dock2 has two tab siblings after
        // loading.
        if (arrangement == 2)
            QCOMPARE(w.tabifiedDockWidgets(w.dock2).size(), 2);

        // The default layout shipped with the program.
        QFile shipped(SHIPPED_LAYOUT);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QByteArray geometry, shippedState;
        // parse() splits the shipped file into its two blocks, and the check must accept the
        // shipped state too.
        QVERIFY(WindowLayout::parse(shipped.readAll(), &geometry, &shippedState));
        QVERIFY(WindowLayout::isSoundState(shippedState));
    }

    // States that restoreState() would crash on or loop over for minutes,
    // made from a real one. Each is refused, reported as unreadable, and
    // the window keeps its arrangement.
    void damagedStatesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("state");

        // Arrangement 1 gives a state with split docks and both tool bars to patch.
        const QByteArray real = arrangedState(1);
        QVERIFY(WindowLayout::isSoundState(real));
        QByteArray s;

        // The first dock area's position sits after the two header ints,
        // the marker and the area count.
        s = real;
        // The position int fills bytes 13 to 16 (4 + 4 + 1 + 4 bytes precede it); byte 14 is its
        // second-highest byte, so 0x40 there makes the value at least 0x400000, 4194304.
        s[13 + 1] = char(0x40);
        QTest::newRow("dock position out of range") << s;
        s = real;
        putInt(s, 13, -1);
        QTest::newRow("negative dock position") << s;
        s = real;
        // Bytes 9 to 12 hold the area count just before that position.
        putInt(s, 9, 5);
        QTest::newRow("more dock areas than there are") << s;
        s = real;
        // Offsets count back from the length field of the bar's stored name: the count is the int
        // right before it, the area the int before that.
        putInt(s, nameOffset(real, "toolBar_main") - 4, 0x7fffffff);
        QTest::newRow("huge tool bar count") << s;
        s = real;
        putInt(s, nameOffset(real, "toolBar_main") - 8, 4);
        QTest::newRow("tool bar area out of range") << s;
        s = real;
        // Five bytes back: the count's four bytes end one byte before the name.
        putInt(s, nameOffset(real, "dock_status") - 5, 0x7fffffff);
        QTest::newRow("huge dock item count") << s;
        s = real;
        // This overwrites the name's own length field, first with a byte length past the end of
        // the state, then with 3, which cannot be whole UTF-16 characters.
        putInt(s, nameOffset(real, "dock_status"), 0x7ffffff0);
        QTest::newRow("name longer than the state") << s;
        s = real;
        putInt(s, nameOffset(real, "dock_status"), 3);
        QTest::newRow("odd name length") << s;
        s = real;
        // Bytes 4 to 7 hold the version that saveState(0) wrote.
        putInt(s, 4, 1);
        QTest::newRow("other state version") << s;
        s = real;
        // Byte 3 is the lowest byte of the first header int.
        s[3] = char(0xfe);
        QTest::newRow("wrong version marker") << s;
        QTest::newRow("trailing byte") << real + QByteArray(1, '\0');
        const int toolBars = real.lastIndexOf(char(0xfc), nameOffset(real, "toolBar_main"));
        // Searching backward from the main tool bar's name finds the 0xfc that begins the tool bar
        // section; everything from offset 8 up to it is inserted a second time just before it.
        s = real.left(toolBars) + real.mid(8, toolBars - 8) + real.mid(toolBars);
        QTest::newRow("dock section twice") << s;
        // One level deeper than the 32 that stateCheckNeedsEveryByte accepts.
        s = nestedState(33);
        QTest::newRow("nested too deep") << s;
        // 100000 levels, about 2.3 MB of nesting, must be reported like any other damage.
        s = nestedState(100000);
        QTest::newRow("nested far too deep") << s;
        // Only the two header ints, with nothing after them.
        QTest::newRow("header only") << real.left(8);

        // A floating dock's geometry follows its name and flags; a floating
        // window that large would need a backing store of gigabytes.
        const QByteArray floating = arrangedState(3);
        QVERIFY(WindowLayout::isSoundState(floating));
        // From the name's length field: 4 bytes of length, 22 bytes for the 11 UTF-16 characters,
        // 1 flag byte and 8 more bytes reach the width; the height is the next int, patched at
        // width + 4.
        const int width = nameOffset(floating, "dock_status") + 4 + 2 * int(qstrlen("dock_status")) + 1 + 8;
        s = floating;
        putInt(s, width, 46000);
        QTest::newRow("floating dock far too wide") << s;
        s = floating;
        putInt(s, width + 4, -1);
        QTest::newRow("floating dock of negative height") << s;
    }

    void damagedStatesAreRefused()
    {
        QFETCH(QByteArray, state);
        // Each row is first refused by the check alone, then written beside a valid geometry and
        // loaded.
        QVERIFY(!WindowLayout::isSoundState(state));

        Fixture f;
        Window w;
        QVERIFY(WindowLayout::saveBlocks(w.saveGeometry(), state, f.userFile, f.sink()));
        QVERIFY(!WindowLayout::load(&w, f.userFile, f.defaultFile, false, f.sink()));
        QCOMPARE(f.titles, QStringList("Error"));
        QCOMPARE(f.texts, QStringList(QString("Error reading %1").arg(f.userFile)));
        // The window is shown despite the error, and the checks below find the arrangement the
        // constructor built, with no tabs.
        QVERIFY(w.isVisible());
        QCOMPARE(w.dockWidgetArea(w.dock), Qt::BottomDockWidgetArea);
        QCOMPARE(w.dockWidgetArea(w.dock2), Qt::RightDockWidgetArea);
        QCOMPARE(w.toolBarArea(w.toolBar2), Qt::TopToolBarArea);
        QVERIFY(w.tabifiedDockWidgets(w.dock2).isEmpty());
    }

    void stateCheckNeedsEveryByte()
    {
        // Arrangement 2 gives a state with tabbed docks.
        const QByteArray real = arrangedState(2);
        QVERIFY(WindowLayout::isSoundState(real));
        // Every proper prefix, from the empty array up to one byte short, must be refused.
        for (int length = 0; length < real.size(); ++length)
            QVERIFY2(!WindowLayout::isSoundState(real.left(length)), qPrintable(QString::number(length)));
        // 32 levels is the deepest accepted; 33 is refused in damagedStatesAreRefused.
        QVERIFY(WindowLayout::isSoundState(nestedState(32)));
    }

    // The shipped default with one byte changed made every start crash.
    void damagedShippedLayoutIsReported()
    {
        QFile shipped(SHIPPED_LAYOUT);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QByteArray content = shipped.readAll();
        // A byte of the first dock area's position: behind the length byte
        // and the geometry, 15 bytes into the state.
        const int position = 1 + quint8(content.at(0)) + 15;
        // The byte must be zero so that writing 0x40 changes it; byte 15 of the state is the third
        // byte of the position int in bytes 13 to 16, so the position becomes at least 0x4000,
        // 16384.
        QCOMPARE(content.at(position), '\0');
        content[position] = char(0x40);

        Fixture f;
        Fixture::put(f.userFile, content);
        Window w;
        // Written as the user file, so load() reads the damaged copy rather than the default.
        QVERIFY(!WindowLayout::load(&w, f.userFile, f.defaultFile, false, f.sink()));
        QCOMPARE(f.texts, QStringList(QString("Error reading %1").arg(f.userFile)));
        QVERIFY(w.isVisible());
    }

    // A damaged geometry block can ask for a window of millions of pixels,
    // which would take gigabytes to show: the window stays within the screens.
    void hugeGeometryIsKeptOnTheScreens()
    {
        Window w;
        w.resize(400, 300);
        QByteArray geometry = w.saveGeometry();
        // Frame and normal geometry (left, top, right, bottom) after the
        // magic number and the two version numbers; Qt 5.12 and later add
        // the widget geometry after the screen fields.
        for (int offset : {8, 24, 50}) {
            // Within each rectangle, +8 and +12 are right and bottom; e.g. the frame geometry at 8
            // gets them at 16 and 20, while left and top stay as saved.
            putInt(geometry, offset + 8, 16777214);
            putInt(geometry, offset + 12, 16777214);
        }
        Fixture f;
        QVERIFY(WindowLayout::saveBlocks(geometry, w.saveState(0), f.userFile, f.sink()));
        // Its result is not checked; only that the window ends up shown and no larger than the
        // virtual desktop.
        WindowLayout::load(&w, f.userFile, f.defaultFile, false, f.sink());
        QVERIFY(w.isVisible());
        const QSize screens = QGuiApplication::primaryScreen()->virtualGeometry().size();
        QVERIFY2(w.frameGeometry().width() <= screens.width() && w.frameGeometry().height() <= screens.height(),
                 qPrintable(QString("%1 x %2").arg(w.frameGeometry().width()).arg(w.frameGeometry().height())));
    }

    void refusesAGeometryTheFormatCannotHold()
    {
        Fixture f;
        Fixture::put(f.userFile, "old layout");
        // 256 does not fit the length byte, so the save is refused and the old content stays.
        QVERIFY(!WindowLayout::saveBlocks(QByteArray(256, 'g'), "state", f.userFile, f.sink()));
        QCOMPARE(Fixture::content(f.userFile), QByteArray("old layout"));
        QCOMPARE(f.titles, QStringList("Error"));
        QCOMPARE(f.texts, QStringList(QString("Error writing to %1\nThe window geometry is longer than 255 bytes.").arg(f.userFile)));

        QVERIFY(WindowLayout::saveBlocks(QByteArray(255, 'g'), "state", f.userFile, f.sink()));
        // 255, the largest length byte, is the first byte, followed by the 255 geometry bytes and
        // the state unchanged.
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
        // The first save must create the missing config folder itself.
        QVERIFY(WindowLayout::saveBlocks("g1", "state one", f.userFile, f.sink()));
        QVERIFY(WindowLayout::saveBlocks("g2", "state two", f.userFile, f.sink()));
        const QByteArray second = Fixture::content(f.userFile);
        // The second save kept the first file as .bak: length byte 2, 'g1', then its state.
        QCOMPARE(Fixture::content(f.userFile + ".bak"), QByteArray("\x02g1state one"));

        {
            // Within this scope the write of the third layout fails.
            FileSizeLimit limit(4);
            QVERIFY(!WindowLayout::saveBlocks("g3", "state three", f.userFile, f.sink()));
        }
        // A failed write leaves the current file and the backup as they were, and the folder holds
        // only these two files.
        QCOMPARE(Fixture::content(f.userFile), second);
        QCOMPARE(Fixture::content(f.userFile + ".bak"), QByteArray("\x02g1state one"));
        QCOMPARE(QDir(QFileInfo(f.userFile).absolutePath()).entryList(QDir::Files).size(), 2);
        QCOMPARE(f.texts.size(), 1);
        QVERIFY2(f.texts.first().startsWith(QString("Error writing to %1\n").arg(f.userFile)), qPrintable(f.texts.first()));

        // A folder in the file's place cannot be opened for writing.
        Fixture g;
        QVERIFY(QDir().mkpath(g.userFile));
        QVERIFY(!WindowLayout::saveBlocks("g", "s", g.userFile, g.sink()));
        // value(0) gives an empty string when nothing was reported, so the check fails instead of
        // reading past the list.
        QVERIFY2(g.texts.value(0).startsWith(QString("Unsuccessful to open %1\n").arg(g.userFile)), qPrintable(g.texts.value(0)));
    }
};

// The .moc include after it is needed because the Q_OBJECT test class is declared in this .cpp.
MILVOR2_TEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
