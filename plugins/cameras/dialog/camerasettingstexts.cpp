/*
 * Splits controller replies into words, turns table cells into command arguments, and scans the
 * camera table for a modulated flash without flash. None of it touches a window or the controller.
 * Splitting on single spaces with empty parts skipped makes a run of spaces count as one gap.
 */
#include "camerasettingstexts.h"

#include "cameracolumns.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace {

QStringList words(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}

namespace CameraSettingsTexts {

QString cameraWord(int camera)
{
    // Padded to at least two digits, never cut: camera 3 gives "c03" and camera 123 gives "c123".
    return QStringLiteral("c%1").arg(camera, 2, 10, QLatin1Char('0'));
}

QString tabTitle(const QString &reply, int camera)
{
    const QStringList w = words(reply);
    return w.size() >= 7 ? w.at(6) : cameraWord(camera);
}

void missingCamera(const QString &value, QString *type, QString *serial)
{
    const QStringList w = words(value);
    *type = w.value(0);
    *serial = w.value(1);
}

QString syncGroup(const QString &cellText)
{
    if (cellText.isEmpty())
        return QString();
    // Takes everything after the first space, so "Channel 2" gives "2" and is padded to "ch02",
    // while "Channel 12" gives "ch12".
    const QString channel = cellText.section(QLatin1Char(' '), 1).trimmed();
    return QStringLiteral("ch") + channel.rightJustified(2, QLatin1Char('0'));
}

int modulatedFlashWithoutFlash(const QAbstractItemModel *model)
{
    const auto cell = [model](int row, int column) { return model->index(row, column).data(); };
    for (int r = 0; r < model->rowCount(); ++r) {
        // Rows without a modulated flash, or with it off, are passed over to the first row that
        // has it on.
        if (cell(r, CameraColumn::HasModFlash).toInt() < 1 || cell(r, CameraColumn::ModFlashActive).toInt() <= 0)
            continue;
        // Only this first row counts.
        if (cell(r, CameraColumn::FlashIntensity).toInt() >= 1
            || cell(r, CameraColumn::Model).toString().toUpper() == QLatin1String("LUMACAM5"))
            return -1;
        return r;
    }
    return -1;
}

}
