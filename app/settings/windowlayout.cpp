#include "windowlayout.h"

#include "safefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

namespace WindowLayout {

namespace {

QString errorTitle()
{
    return QCoreApplication::translate("MainWindow", "Error");
}

} // namespace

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
        const bool geometryAccepted = window->restoreGeometry(geometry);
        window->show();
        ok = geometryAccepted;
        if (geometryAccepted) {
            // Twice: the first pass places docks and tool bars in a window
            // that may not have its final size yet.
            const bool state1 = window->restoreState(state, 0);
            const bool geometry2 = window->restoreGeometry(geometry);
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
