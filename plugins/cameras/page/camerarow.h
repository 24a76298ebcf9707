#ifndef MILVOR2_CAMERAROW_H
#define MILVOR2_CAMERAROW_H

// A camera's row of the camera table, filled from its page once the page has
// read its camera.

class CameraWdg;
class QStandardItemModel;

// Appends the row (columns 0 to 30; "Missing" false; serial and flash
// intensity centred) and returns its number. Whether the writes are recorded
// is the model's recording state.
int appendCameraRow(QStandardItemModel *model, CameraWdg *page);

#endif
