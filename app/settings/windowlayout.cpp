#include "windowlayout.h"

#include "safefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace WindowLayout {

namespace {

QString errorTitle()
{
    return QCoreApplication::translate("MainWindow", "Error");
}

// Markers and limits of the state stream that QMainWindow::saveState() of
// Qt 5.15 writes (QDataStream, big-endian, Qt_5_0 encoding).
enum : quint8 {
    StateVersionMarker = 0xff,  // first int of the stream
    DockAreaMarker = 0xfd,
    FloatingTabsMarker = 0xf9,
    ToolBarAreaMarker = 0xfc,
    // Inside a dock area
    TabbedMarker = 0xfa,
    WidgetMarker = 0xfb,
    SequenceMarker = 0xfc
};
const int DockPositions = 4;        // left, right, top, bottom
// Splits inside a dock area nest; real layouts stay far below this.
const int MaxDockNesting = 32;
// A floating dock or tool bar wider or higher than this comes from a damaged
// file: showing it would allocate a backing store of gigabytes.
const qint32 MaxFloatingSide = 8192;
const quint8 FloatingFlag = 0x2;    // of a dock widget's flags

bool isFloatingSize(qint32 width, qint32 height)
{
    return width >= 0 && height >= 0 && width <= MaxFloatingSide && height <= MaxFloatingSide;
}

// Reads the stream's fields and fails at the first one that runs past the end.
class StateReader
{
public:
    explicit StateReader(const QByteArray &bytes) : m_data(bytes) {}

    bool atEnd() const { return m_at == m_data.size(); }

    bool byte(quint8 *value)
    {
        if (m_data.size() - m_at < 1)
            return false;
        *value = quint8(m_data.at(m_at++));
        return true;
    }

    bool int32(qint32 *value)
    {
        if (m_data.size() - m_at < 4)
            return false;
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | quint8(m_data.at(m_at++));
        *value = qint32(v);
        return true;
    }

    bool skip(int bytes)
    {
        if (m_data.size() - m_at < bytes)
            return false;
        m_at += bytes;
        return true;
    }

    bool skipInts(int count) { return skip(4 * count); }

    // x, y, width and height of a floating window, its size within bounds.
    bool floatingGeometry()
    {
        qint32 width = 0;
        qint32 height = 0;
        return skipInts(2) && int32(&width) && int32(&height) && isFloatingSize(width, height);
    }

    // A QString: byte length, 0xffffffff for a null string, UTF-16 units.
    bool skipString()
    {
        qint32 length = 0;
        if (!int32(&length))
            return false;
        if (length == -1)
            return true;
        return length >= 0 && length % 2 == 0 && skip(length);
    }

private:
    const QByteArray &m_data;
    int m_at = 0;
};

bool isOrientation(quint8 value)
{
    return value == Qt::Horizontal || value == Qt::Vertical;
}

bool isDockArea(qint32 value)
{
    return value == Qt::LeftDockWidgetArea || value == Qt::RightDockWidgetArea || value == Qt::TopDockWidgetArea
        || value == Qt::BottomDockWidgetArea;
}

// One dock area's item list: a plain or tabbed sequence of dock widgets and
// nested sequences. Each item costs bytes, so a false count runs out of them.
bool checkDockInfo(StateReader &in, int depth)
{
    if (depth > MaxDockNesting)
        return false;
    quint8 marker = 0;
    if (!in.byte(&marker))
        return false;
    if (marker == TabbedMarker) {
        if (!in.skipInts(1))    // index of the current tab
            return false;
    } else if (marker != SequenceMarker) {
        return false;
    }
    quint8 orientation = 0;
    qint32 count = 0;
    if (!in.byte(&orientation) || !isOrientation(orientation) || !in.int32(&count) || count < 0)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        quint8 item = 0;
        if (!in.byte(&item))
            return false;
        if (item == WidgetMarker) {
            // Name, flags, then either the floating geometry or position,
            // size, minimum and maximum: four ints both ways.
            quint8 flags = 0;
            if (!in.skipString() || !in.byte(&flags))
                return false;
            if (!((flags & FloatingFlag) ? in.floatingGeometry() : in.skipInts(4)))
                return false;
        } else if (item == SequenceMarker) {
            if (!in.skipInts(4) || !checkDockInfo(in, depth + 1))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool checkDockAreas(StateReader &in)
{
    qint32 count = 0;
    if (!in.int32(&count) || count < 0 || count > DockPositions)
        return false;
    bool seen[DockPositions] = {false, false, false, false};
    for (qint32 i = 0; i < count; ++i) {
        qint32 position = 0;
        if (!in.int32(&position) || position < 0 || position >= DockPositions || seen[position])
            return false;
        seen[position] = true;
        if (!in.skipInts(2) || !checkDockInfo(in, 0))   // the area's size, its items
            return false;
    }
    if (!in.skipInts(2))   // size of the central widget
        return false;
    for (int corner = 0; corner < 4; ++corner) {
        qint32 area = 0;
        if (!in.int32(&area) || !isDockArea(area))
            return false;
    }
    return true;
}

bool checkToolBarAreas(StateReader &in)
{
    qint32 lines = 0;
    if (!in.int32(&lines) || lines < 0)
        return false;
    for (qint32 line = 0; line < lines; ++line) {
        qint32 position = 0;
        qint32 count = 0;
        if (!in.int32(&position) || position < 0 || position >= DockPositions || !in.int32(&count) || count < 0)
            return false;
        for (qint32 i = 0; i < count; ++i) {
            // Name, shown and orientation bits, position, preferred size and
            // the packed geometry (two ints): when its lowest bit says
            // floating, the width in bits 17-32 of the first, the height in
            // bits 16-31 of the second.
            qint32 geometry0 = 0;
            qint32 geometry1 = 0;
            if (!in.skipString() || !in.skip(1) || !in.skipInts(2) || !in.int32(&geometry0) || !in.int32(&geometry1))
                return false;
            const quint32 packed0 = quint32(geometry0);
            const quint32 packed1 = quint32(geometry1);
            if ((packed0 & 1) && !isFloatingSize(qint32((packed0 >> 17) & 0xffff), qint32((packed1 >> 16) & 0xffff)))
                return false;
        }
    }
    return true;
}

} // namespace

bool isSoundState(const QByteArray &state)
{
    StateReader in(state);
    qint32 marker = 0;
    qint32 version = 0;
    if (!in.int32(&marker) || marker != StateVersionMarker || !in.int32(&version) || version != 0)
        return false;

    // One dock section, the floating tab groups, one tool bar section: what
    // Qt writes, in its order.
    quint8 section = 0;
    if (!in.byte(&section) || section != DockAreaMarker || !checkDockAreas(in))
        return false;
    for (;;) {
        if (!in.byte(&section))
            return false;
        if (section != FloatingTabsMarker)
            break;
        if (!in.floatingGeometry() || !checkDockInfo(in, 0))   // the group window's geometry, its items
            return false;
    }
    return section == ToolBarAreaMarker && checkToolBarAreas(in) && in.atEnd();
}

// Restores the geometry and keeps the window within all screens together:
// Qt accepts sizes up to 16777215 pixels from a damaged block, and showing
// such a window asks for gigabytes of backing store.
static bool restoreFittingGeometry(QMainWindow *window, const QByteArray &geometry)
{
    if (!window->restoreGeometry(geometry))
        return false;
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    if (desktop.isEmpty())
        return true;
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize fitting = window->size().boundedTo(desktop.size() - frame);
    if (fitting != window->size())
        window->resize(fitting.expandedTo(QSize(1, 1)));
    return true;
}

bool parse(const QByteArray &content, QByteArray *geometry, QByteArray *state)
{
    if (content.isEmpty())
        return false;
    const int length = quint8(content.at(0));
    if (content.size() - 1 < length)
        return false;
    *geometry = content.mid(1, length);
    *state = content.mid(1 + length);
    return !state->isEmpty();
}

bool load(QMainWindow *window, const QString &userFile, const QString &defaultFile, bool useDefault, const WarningSink &warn)
{
    const QString path = (useDefault || !QFile::exists(userFile)) ? defaultFile : userFile;
    if (!QFile::exists(path)) {
        warn(errorTitle(), QString("File %1 not found.").arg(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(errorTitle(), QCoreApplication::translate("MainWindow", "Unsuccessful to open %1\n%2").arg(path, file.errorString()));
        return false;
    }

    QByteArray geometry;
    QByteArray state;
    bool ok = parse(file.readAll(), &geometry, &state);
    file.close();
    if (ok) {
        const bool geometryAccepted = restoreFittingGeometry(window, geometry);
        window->show();
        // Qt restores a state without checking it; a damaged one is refused
        // here like any unreadable file.
        ok = geometryAccepted && isSoundState(state);
        if (ok) {
            // Twice: the first pass places docks and tool bars in a window
            // that may not have its final size yet.
            const bool state1 = window->restoreState(state, 0);
            const bool geometry2 = restoreFittingGeometry(window, geometry);
            const bool state2 = window->restoreState(state, 0);
            ok = state1 && geometry2 && state2;
        }
    }
    if (!ok)
        warn(errorTitle(), QCoreApplication::translate("MainWindow", "Error reading %1").arg(path));
    return ok;
}

bool saveBlocks(const QByteArray &geometry, const QByteArray &state, const QString &file, const WarningSink &warn)
{
    if (geometry.size() > 255) {
        warn(errorTitle(),
             QCoreApplication::translate("MainWindow", "Error writing to %1\n%2")
                 .arg(file, QCoreApplication::translate("MainWindow", "The window geometry is longer than 255 bytes.")));
        return false;
    }
    // The preferences, written just before, normally create the folder; a
    // start that keeps them untouched must still be able to save its layout.
    QDir().mkpath(QFileInfo(file).absolutePath());

    QByteArray content;
    content.append(char(quint8(geometry.size())));
    content.append(geometry);
    content.append(state);

    QString reason;
    switch (SafeFileWriter::write(file, content, &reason)) {
    case SafeFileWriter::Written:
        return true;
    case SafeFileWriter::OpenFailed:
        warn(errorTitle(), QCoreApplication::translate("MainWindow", "Unsuccessful to open %1\n%2").arg(file, reason));
        return false;
    case SafeFileWriter::WriteFailed:
        warn(errorTitle(), QCoreApplication::translate("MainWindow", "Error writing to %1\n%2").arg(file, reason));
        return false;
    }
    return false;
}

bool save(QMainWindow *window, const QString &file, const WarningSink &warn)
{
    return saveBlocks(window->saveGeometry(), window->saveState(0), file, warn);
}

} // namespace WindowLayout
