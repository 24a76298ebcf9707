#ifndef MILVOR2_CAMERACOLUMNS_H
#define MILVOR2_CAMERACOLUMNS_H

// The columns of the camera table: one row per camera, every cell written
// with the edit role. The camera pages, the overview and OK address cells by
// these numbers.

#include <QStringList>

class QStandardItemModel;

namespace CameraColumn {
enum : int {
    Camera = 0,                 // text "cNN"
    Model = 1,                  // text, model description
    Serial = 2,                 // text
    FlashIntensity = 3,         // int
    MaxFlash = 4,               // int
    HasModFlash = 5,            // int 0/1
    ModFlashActive = 6,         // int 0/1
    StaticReflexSuppr = 7,      // bool
    DynReflexSuppr = 8,         // bool
    CameraOrientation = 9,      // int 0/1 (page writes bool), 1 = upside down
    HasStaticReflexSuppr = 10,  // int 0/1
    HasDynReflexSuppr = 11,     // int 0/1
    MarkerMode = 12,            // int: 0 default, 1 accurate, 2 fast
    MarkerMaxNumber = 13,       // int
    MarkerMaxSizePixels = 14,   // double, no header text
    MarkerMaxSize = 15,         // double, percent of the chip size
    MarkerMinSize = 16,         // double, pixels
    SyncGroup = 17,             // text "Channel N", empty without a sync group
    CascadedSystem = 18,        // text "master", "slave", "unknown" or empty
    MarkerSizeLimitPixels = 19, // double, no header text
    MarkerSizeLimit = 20,       // double, percent of the chip size
    ChipSize = 21,              // double, pixels per percent of the chip size
    HasCameraMode = 22,         // bool
    CameraModeData = 23,        // text, mode id "m01" ...
    CameraModeText = 24,        // text, mode description
    HasDisplayIntensity = 25,   // bool
    DisplayIntensity = 26,      // int, percent
    HasDisplayMode = 27,        // bool
    DisplayMode = 28,           // text, display setting id
    RoomCal = 29,               // text "yes"/"no"
    Missing = 30,               // bool
    Count = 31
};
}

// The header texts, translated in the camera settings dialog's context;
// columns 14 and 19 have none.
QStringList cameraTableHeaderTexts();
// Sets them as the horizontal header (edit role); header texts are never
// recorded as changes.
void setCameraTableHeaders(QStandardItemModel *model);

#endif
