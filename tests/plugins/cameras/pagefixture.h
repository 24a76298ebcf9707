#ifndef MILVOR2_PAGEFIXTURE_H
#define MILVOR2_PAGEFIXTURE_H

// Camera pages as the camera settings dialog keeps them: a dialog with a tab
// widget, a first tab standing in for the overview, one tab per page, and
// the camera's table row filled from its page once it has read its camera.

#include "camerafixture.h"
#include "camerarow.h"
#include "camerawdg.h"

#include <QDialog>
#include <QTabWidget>
#include <QVBoxLayout>

struct PageFixture : CameraFixture
{
    QDialog dialog;
    QTabWidget *tabs = new QTabWidget(&dialog);

    PageFixture()
    {
        auto layout = new QVBoxLayout(&dialog);
        layout->addWidget(tabs);
        tabs->addTab(new QWidget, QStringLiteral("All Cameras"));
    }

    // A page that has read its camera, without a table row yet.
    CameraWdg *newPage(int camera)
    {
        auto page = new CameraWdg(io.get(), &dialog, &versions);
        page->setModel(&model);
        page->readCameraInfo(camera);
        tabs->addTab(page, page->serial());
        return page;
    }

    // The page's row as the dialog fills it after reading, not recorded.
    void fillRow(CameraWdg *page)
    {
        const bool track = model.trackChanges();
        model.setTrackChanges(false);
        appendCameraRow(&model, page);
        model.setTrackChanges(track);
    }

    CameraWdg *readPage(int camera)
    {
        CameraWdg *page = newPage(camera);
        fillRow(page);
        return page;
    }

    QVariant cell(int row, int column) const { return model.index(row, column).data(); }
};

#endif
