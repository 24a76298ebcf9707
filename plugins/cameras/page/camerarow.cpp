/*
 * Appends one camera to the end of the settings table, filling every column from the camera page's
 * current values. It also centres two of the columns. The returned row number is the new row's
 * index.
 */
#include "camerarow.h"

#include "cameracolumns.h"
#include "camerawdg.h"

#include <QStandardItemModel>

int appendCameraRow(QStandardItemModel *model, CameraWdg *page)
{
    const int r = model->rowCount();
    model->insertRow(r);
    // The values must follow CameraColumn's order, because entry c is written to column c. The id
    // is built from the row: row 0 gives "c01" and row 9 gives "c10".
    const QVariant values[CameraColumn::Count] = {
        QStringLiteral("c%1").arg(r + 1, 2, 10, QLatin1Char('0')),
        page->modelText(),
        page->serial(),
        page->flashIntensitySpinValue(),
        page->maxFlashIntensity(),
        page->hasModulatedFlash(),
        page->modulatedFlashActive(),
        page->staticReflexSkip(),
        page->dynamicReflexSkip(),
        page->displayUpsideDown(),
        page->hasStaticReflexSkip(),
        page->hasDynamicReflexSkip(),
        page->markerMode(),
        page->markerMaxNumber(),
        page->markerMaxSizePixels(),
        page->markerMaxSizePercent(),
        page->markerMinSize(),
        page->syncGroupText(),
        page->cascadeRole(),
        page->markerSizeLimitPixels(),
        page->markerSizeLimitPercent(),
        page->chipSize(),
        page->numberOfModes() > 1,
        page->cameraModeId(),
        page->cameraModeDescription(r, page->cameraModeId()),
        page->hasDisplayIntensity(),
        page->displayIntensity(),
        page->hasDisplayMode(),
        page->displaySettingId(),
        page->hasRoomText(),
        false,
    };
    // The row is inserted first, so these indexes exist. Writing with EditRole lets the model's
    // edit role carry each value.
    for (int c = 0; c < CameraColumn::Count; ++c)
        model->setData(model->index(r, c), values[c], Qt::EditRole);
    for (int c : {int(CameraColumn::Serial), int(CameraColumn::FlashIntensity)})
        model->setData(model->index(r, c), int(Qt::AlignCenter), Qt::TextAlignmentRole);
    // This equals the row count before the call.
    return r;
}
