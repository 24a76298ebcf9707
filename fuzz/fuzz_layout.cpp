// The window layout file: its reader and the state check, then Qt's restore
// of what the check let through, on a real main window with tool bars and
// docks (offscreen). Input: the state block. The file gets a sound geometry
// block in front, so that every input reaches the state: Qt's own geometry
// restore accepts any window size up to 16777215 pixels square, and the
// backing store of such a window is an allocation of terabytes.

#include "fuzzsupport.h"
#include "windowlayout.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>

namespace {

QMainWindow *window()
{
    static QMainWindow *w = [] {
        auto *m = new QMainWindow;
        m->setCentralWidget(new QLabel("central"));
        const char *toolBars[] = {"MainToolBar", "QuickStatusToolBar", "RadioStatusToolBar"};
        for (const char *name : toolBars) {
            QToolBar *bar = m->addToolBar(name);
            bar->setObjectName(name);
            bar->addAction(name);
        }
        const char *docks[] = {"DisplayEvent", "dock_status", "dock_cameras"};
        for (const char *name : docks) {
            auto *dock = new QDockWidget(name);
            dock->setObjectName(name);
            dock->setWidget(new QLabel(name));
            m->addDockWidget(Qt::BottomDockWidgetArea, dock);
        }
        return m;
    }();
    return w;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray geometry = [] {
        QMainWindow w;
        w.setGeometry(40, 40, 800, 600);
        return w.saveGeometry();
    }();
    QByteArray file(1, char(geometry.size()));
    file += geometry;
    file.append(reinterpret_cast<const char *>(data), int(size));
    QByteArray splitGeometry, state;
    WindowLayout::parse(QByteArray(reinterpret_cast<const char *>(data), int(size)), &splitGeometry, &state);

    const QString path = writeScratchFile(reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size()), "milvor.layout");
    WindowLayout::load(window(), path, path + ".missing", false, [](const QString &, const QString &) {});
    // Layout requests that the restore posted run as they would in the program.
    QApplication::processEvents();
    return 0;
}
