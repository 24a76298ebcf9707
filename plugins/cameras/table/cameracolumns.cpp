/*
 * Builds the camera table's header texts and installs them on a model. The text table is indexed
 * by the CameraColumn numbers, so its order must match the enum. A null entry yields an empty
 * string, and setCameraTableHeaders skips empty strings, so those columns keep whatever header the
 * model already has.
 */
#include "cameracolumns.h"

#include <QCoreApplication>
#include <QStandardItemModel>

QStringList cameraTableHeaderTexts()
{
    // Sized by CameraColumn::Count, so one entry too many fails to compile, while a missing one
    // leaves null pointers at the end. QT_TRANSLATE_NOOP only marks the strings for extraction;
    // the loop below does the translating.
    static const char *const texts[CameraColumn::Count] = {
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Camera"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Model"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Serial"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Flash intensity"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "MaxFlash"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "HasModFlash"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "ModFlashActive"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Static reflex suppr."),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Dyn. reflex suppr."),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "CameraOrientation"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Has static reflex suppr."),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Has dyn. reflex suppr."),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Marker mode"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Marker max number"),
        nullptr,
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Marker max size"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Marker min size"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Sync group"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Cascaded System"),
        nullptr,
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Marker size limit"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Chipsize"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Has camera mode"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Camera mode data"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Camera mode"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Has display intensity"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Display intensity"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Has display mode"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Display mode"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Room cal"),
        QT_TRANSLATE_NOOP("CameraSettingsDlg", "Missing"),
    };
    QStringList out;
    // The range-for visits all Count entries, so the list always holds Count strings. The context
    // must equal the one given to QT_TRANSLATE_NOOP, or no translation is found.
    for (const char *text : texts)
        out << (text ? QCoreApplication::translate("CameraSettingsDlg", text) : QString());
    return out;
}

void setCameraTableHeaders(QStandardItemModel *model)
{
    const QStringList texts = cameraTableHeaderTexts();
    // Stops at the shorter of the two. A model with fewer columns than Count gets only its first
    // headers, and one with more keeps its extra headers. Example: a model of 20 columns gets
    // headers 0 to 19, with 14 and 19 skipped because their texts are empty.
    for (int c = 0; c < texts.size() && c < model->columnCount(); ++c)
        if (!texts.at(c).isEmpty())
            model->setHeaderData(c, Qt::Horizontal, texts.at(c), Qt::EditRole);
}
