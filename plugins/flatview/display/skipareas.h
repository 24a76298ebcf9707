#ifndef MILVOR2_SKIPAREAS_H
#define MILVOR2_SKIPAREAS_H

// The reflex suppression areas the controller stores per camera, mirrored
// for the camera nodes. On the wire an area is "x0 x1 y0 y1" in sensor units
// 0..1 (left, right, top, bottom); here it is kept as x0, y0, x1, y1.

#include <QObject>
#include <QVector>

class IOManager;

struct SkipArea
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

class SkipAreaHelper : public QObject
{
    Q_OBJECT

public:
    SkipAreaHelper(QObject *parent, IOManager *ioManager);

    // 0 for a camera index beyond the lists.
    int areaCount(int cameraIndex) const;
    void area(int cameraIndex, int i, float *x0, float *y0, float *x1, float *y1) const;
    int cameraListCount() const { return m_areasPerCamera.size(); }

public slots:
    // Re-reads the areas of every camera.
    void onUpdateAll();
    // Re-reads only the cameras whose area count changed; a change of the
    // corner values alone is not seen.
    void onUpdate();

private:
    void read(bool onlyChangedCounts);

    IOManager *m_io;
    int m_cameraCount = 0;
    // One list per camera index; the outer list only grows.
    QVector<QVector<SkipArea>> m_areasPerCamera;
};

#endif
