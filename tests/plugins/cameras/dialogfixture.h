#ifndef MILVOR2_DIALOGFIXTURE_H
#define MILVOR2_DIALOGFIXTURE_H

// The camera settings dialog against the simulator: opened as the menu
// action opens it, looked at and edited while it runs modally, closed by a
// button; what it sent is in the simulator's log.

#include "camerafixture.h"
#include "camerasettingsdlg.h"
#include "camerawdg.h"
#include "modalanswerer.h"
#include "overviewwdg.h"

#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>

struct DialogFixture : CameraFixture
{
    RecordingReceiver global;   // "GlobalEvent"
    ModalAnswerer answerer;
    std::unique_ptr<CameraSettingsDlg> dialog;

    // Starts the simulator, connects and builds the dialog (the compact one
    // for the model "ZENTIQ"); the log starts after the construction.
    bool build(const SimCameraSystem &system)
    {
        setCameras(sim, system);
        installCameraCommands(sim);
        if (!connect())
            return false;
        io->registerReceiver("GlobalEvent", &global);
        sim.clearReceived();
        dialog.reset(new CameraSettingsDlg(io.get(), nullptr, &versions));
        return true;
    }

    // Opens the dialog, runs look while it is open, then presses button
    // (object name) unless look closed it; boxes that look opens get the
    // answers, in order. The result of update_and_exec.
    int open(const std::function<void(CameraSettingsDlg &)> &look = {}, const QString &button = QStringLiteral("btnCancel"),
             const QStringList &boxAnswers = QStringList())
    {
        answerer.then([this, look, button](QWidget *modal) {
            if (look)
                look(*dialog);
            if (dialog->isVisible())
                ModalAnswerer::pressButton(modal, button);
        });
        for (const QString &answer : boxAnswers)
            answerer.then(answerer.box(answer));
        return dialog->update_and_exec();
    }

    // The settings sent since the log was cleared, without the display marks
    // that a shown camera page switches on and off.
    QStringList settings() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith(QLatin1String("milvor2 set ")) && !c.contains(QLatin1String("display_mark")))
                out << c;
        return out;
    }

    QTabWidget *tabs() const { return child<QTabWidget>(*dialog, "tabWidget"); }
    // A widget of the page of camera row (0-based).
    template <typename W>
    W *onPage(int row, const char *name) const
    {
        return child<W>(*dialog->pages().at(row), name);
    }
    template <typename W>
    W *onOverview(const char *name) const
    {
        return child<W>(*overview(), name);
    }
    OverviewWdg *overview() const { return dialog->overview(); }
    QVariant cell(int row, int column) const { return dialog->model()->index(row, column).data(); }

    ~DialogFixture()
    {
        if (dialog) {
            dialog->unregisterMessageReceiver();
            dialog.reset();
        }
        if (io)
            io->unregisterReceiver("GlobalEvent", &global);
    }
};

#endif
