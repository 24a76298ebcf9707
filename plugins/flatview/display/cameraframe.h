#ifndef MILVOR2_CAMERAFRAME_H
#define MILVOR2_CAMERAFRAME_H

#include <cstdint>

// One 2D marker of a camera as the "2dmon" line carries it; the line's
// integers are kept as floats. x and y are sensor units 0..999.
struct FrameMarker
{
    int32_t id;
    float x;
    float y;
    float size;
    float rating;
};

// The newest data of one camera. A record of fixed size, copied whole, so
// that storing and reading a frame are single block copies and the data
// thread never allocates.
struct CameraFrame
{
    enum { MaxMarkers = 1024 };

    int32_t camera = 0;          // 0-based; -1: no line has filled the frame yet
    int32_t reserved = 0;        // never written by a line
    float aspectRatio = 4.0f / 3.0f;
    int32_t intensity = 0;
    int32_t markerCount = 0;     // 0..MaxMarkers valid entries; later ones are stale
    FrameMarker markers[MaxMarkers];

    CameraFrame()
    {
        for (int k = 0; k < MaxMarkers; ++k)
            markers[k] = FrameMarker{k, 0.0f, 0.0f, 0.0f, -1.0f};
    }
};

#endif
