#ifndef MILVOR2_WINDOWLAYOUT_H
#define MILVOR2_WINDOWLAYOUT_H

// The main window's position, size and tool bar and dock arrangement in a
// small binary file: one byte n, n bytes of saveGeometry(), then the rest of
// the file is saveState(0), never empty.

#include "settingswarning.h"

#include <QByteArray>
#include <QString>

class QMainWindow;

namespace WindowLayout {

// Restores window from userFile, or from defaultFile when useDefault is true
// or there is no user file. Shows the window once the file has been read,
// even when the geometry is refused. Problems are reported through warn
// (title "Error"). Returns true when every restore succeeded.
bool load(QMainWindow *window, const QString &userFile, const QString &defaultFile, bool useDefault, const WarningSink &warn);

// Writes the window's geometry and state to file, creating its folder when
// needed and keeping the previous file as file + ".bak".
bool save(QMainWindow *window, const QString &file, const WarningSink &warn);

// save() for given blocks. A geometry block longer than 255 bytes cannot be
// stored in the format and is refused with a warning; the old file stays.
bool saveBlocks(const QByteArray &geometry, const QByteArray &state, const QString &file, const WarningSink &warn);

// Splits a file's content; false when the length byte is missing, fewer than
// n geometry bytes follow or the state block is empty.
bool parse(const QByteArray &content, QByteArray *geometry, QByteArray *state);

// True when state has the structure that QMainWindow::saveState(0) of Qt 5
// writes: its markers, versions, positions and nesting, and every count
// backed by the bytes that follow. restoreState() trusts all of these (an
// out-of-range dock position crashes it, a huge count makes it loop for
// minutes), so a file's state is only handed to it after this check.
bool isSoundState(const QByteArray &state);

} // namespace WindowLayout

#endif
