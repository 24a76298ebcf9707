/*
 * Keeps a copy of the controller's reflex suppression areas for each camera in m_areasPerCamera.
 * read() fetches the camera count, grows the outer list to fit it, then fetches each camera's area
 * count and parses every area reply into a SkipArea. onUpdateAll re-reads all cameras, while
 * onUpdate skips any camera whose count has not changed. areaCount and area read the stored lists
 * by zero-based camera index.
 */
#include "skipareas.h"

#include "controllercount.h"
#include "iomanager.h"

#include <QByteArray>
#include <QList>

SkipAreaHelper::SkipAreaHelper(QObject *parent, IOManager *ioManager) : QObject(parent), m_io(ioManager)
{
}

int SkipAreaHelper::areaCount(int cameraIndex) const
{
    if (cameraIndex < 0 || cameraIndex >= m_areasPerCamera.size())
        return 0;
    return m_areasPerCamera.at(cameraIndex).size();
}

void SkipAreaHelper::area(int cameraIndex, int i, float *x0, float *y0, float *x1, float *y1) const
{
    const SkipArea &a = m_areasPerCamera.at(cameraIndex).at(i);
    *x0 = a.x0;
    *y0 = a.y0;
    *x1 = a.x1;
    *y1 = a.y1;
}

void SkipAreaHelper::onUpdateAll()
{
    read(false);
}

void SkipAreaHelper::onUpdate()
{
    read(true);
}

void SkipAreaHelper::read(bool onlyChangedCounts)
{
    int count = 0;
    // A failed or negative camera count becomes 0, so no camera is read and the stored lists are
    // left untouched.
    if (getCount(m_io, &count, CountLimit::Cameras, "camera number_of_cameras") != 0 || count < 0)
        count = 0;
    m_cameraCount = count;
    while (m_areasPerCamera.size() < m_cameraCount)
        m_areasPerCamera.append(QVector<SkipArea>());

    for (int c = 1; c <= m_cameraCount; ++c) {
        int n = 0;
        if (getCount(m_io, &n, CountLimit::Areas, "camera number_of_areas c%02d", c) != 0)
            continue;
        if (n < 0)
            n = 0;
        QVector<SkipArea> &areas = m_areasPerCamera[c - 1];
        if (onlyChangedCounts && n == areas.size())
            continue;
        // A camera whose area read fails keeps the value already in that slot, or the zero default
        // if the slot was just added by resize.
        areas.resize(n);
        for (int t = 1; t <= n; ++t) {
            char value[IOManager::TextSize];
            if (m_io->getString(value, "camera area c%02d t%02d", c, t) != 0)
                continue;
            // For example, the reply "0.1 0.9 0.2 0.8" gives x0 0.1, x1 0.9, y0 0.2 and y1 0.8.
            // Missing words leave their value at 0.
            const QList<QByteArray> words = QByteArray(value).split(' ');
            float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int w = 0; w < 4 && w < words.size(); ++w)
                v[w] = words.at(w).toFloat(); // 0 when not a number
            SkipArea &a = areas[t - 1];
            a.x0 = v[0];
            a.x1 = v[1];
            a.y0 = v[2];
            a.y1 = v[3];
        }
    }
}

#include "moc_skipareas.cpp"
