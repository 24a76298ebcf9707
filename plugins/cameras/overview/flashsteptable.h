#ifndef MILVOR2_FLASHSTEPTABLE_H
#define MILVOR2_FLASHSTEPTABLE_H

// The overview's global flash slider: 201 positions (0 to 200), each a
// flash intensity per camera, the same fraction of every camera's maximum.
// Reads and writes the camera table (columns 3 and 4) by row; no window.

#include <QVector>

class QAbstractItemModel;

class FlashStepTable
{
public:
    enum { Positions = 201 };

    // From the table's rows and their maxima (column 4). The divisor is the
    // number of positions, so position 200 gives 254 for a maximum of 255.
    void rebuild(const QAbstractItemModel *model);
    // The lowest position whose intensities equal every camera's column 3;
    // 0 without cameras, -1 when no position matches.
    int findStep(const QAbstractItemModel *model);
    // Writes position v (at most 200) into column 3 of every camera.
    void applyStep(int v, QAbstractItemModel *model) const;

    int count() const { return m_count; }
    int step(int position, int camera) const { return m_steps.at(position).at(camera); }

private:
    int m_count = 0;
    QVector<int> m_maxFlash;
    QVector<int> m_current;
    QVector<QVector<int>> m_steps;
};

#endif
