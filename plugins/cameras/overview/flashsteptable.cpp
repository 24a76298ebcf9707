/*
 * Precomputes, for each slider position, the flash intensity of every camera row. The overview can
 * then write a position into the table and also recognise which position the table's current
 * values match. rebuild must run first: findStep and applyStep use the row count and steps it
 * stored.
 */
#include "flashsteptable.h"

#include "cameracolumns.h"

#include <QAbstractItemModel>

#include <algorithm>

void FlashStepTable::rebuild(const QAbstractItemModel *model)
{
    m_count = model->rowCount();
    m_maxFlash.resize(m_count);
    m_current.resize(m_count);
    for (int j = 0; j < m_count; ++j)
        m_maxFlash[j] = model->index(j, CameraColumn::MaxFlash).data().toInt();
    m_steps.resize(Positions);
    for (int i = 0; i < Positions; ++i) {
        m_steps[i].resize(m_count);
        // Rounded half up per camera: position 100 with a maximum of 255 gives int(126.87 + 0.5) =
        // 127.
        for (int j = 0; j < m_count; ++j)
            m_steps[i][j] = int(i / double(Positions) * m_maxFlash[j] + 0.5);
    }
}

int FlashStepTable::findStep(const QAbstractItemModel *model)
{
    if (m_count < 1)
        return 0;
    // Rows removed since the last rebuild read as 0.
    for (int j = 0; j < m_count; ++j)
        m_current[j] = model->index(j, CameraColumn::FlashIntensity).data().toInt();
    for (int i = 0; i < Positions; ++i)
        if (m_steps.at(i) == m_current)
            return i;
    return -1;
}

void FlashStepTable::applyStep(int v, QAbstractItemModel *model) const
{
    if (m_count < 1)
        return;
    const int position = std::min(std::max(v, 0), Positions - 1);
    for (int j = 0; j < m_count; ++j)
        model->setData(model->index(j, CameraColumn::FlashIntensity), m_steps.at(position).at(j), Qt::EditRole);
}
