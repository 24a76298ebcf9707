#ifndef MILVOR2_WIZARDFIXTURE_H
#define MILVOR2_WIZARDFIXTURE_H

// The update wizard against the simulated controller, with a recording
// "Main_Window" on the bus, the what's new dialog beside it and an operator
// that answers the boxes.

#include "modalanswerer.h"
#include "moxfixture.h"
#include "moxupdatewizard.h"
#include "newfeaturedialog.h"
#include "testmain.h"
#include "updatepages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QMessageBox>
#include <QTableWidget>

#include <memory>

struct WizardFixture : MoxFixture
{
    RecordingReceiver mainWindow;
    std::unique_ptr<NewFeatureDialog> dialog;
    std::unique_ptr<MoxUpdateWizard> wizard;
    ModalAnswerer answerer;
    // "title|text|informative text" of every box answered by boxStep.
    QStringList boxes;

    WizardFixture() { removePreferences(); }
    ~WizardFixture()
    {
        wizard.reset();
        if (io)
            io->unregisterReceiver("Main_Window", &mainWindow);
    }

    static QString preferencesPath()
    {
        return QDir::homePath() + "/.OXA/Milvor2/modules/moxupdate/v1.1.9/config/moxupdate-preferences.xml";
    }
    static void removePreferences()
    {
        QFile::remove(preferencesPath());
        QFile::remove(preferencesPath() + ".bak");
    }

    // A controller at v2.13.0 / v1.4 and one image that brings v2.14.1.
    bool startWithUpdate(const QString &images = QString())
    {
        sim.setParameter("system version", "v2.13.0");
        sim.setParameter("system controller_version", "v1.4");
        if (!start())
            return false;
        return writeImages(!images.isEmpty() ? images : QStringLiteral(R"([{"path": "$DIR/Milvor2_v2.14.1.mv2img",
            "system": [2, 14, 1], "controller": [1, 4],
            "sections": [{"kind": 1, "from": [2, 13, 0], "to": [2, 14, 1], "blocks": ["616263", "64"]}]}])"));
    }

    MoxUpdateWizard *openWizard()
    {
        io->registerReceiver("Main_Window", &mainWindow);
        dialog.reset(new NewFeatureDialog(nullptr, &versions));
        wizard.reset(new MoxUpdateWizard(io.get(), nullptr, &versions, "v1.1.9", dialog.get()));
        wizard->restart();
        wizard->show();
        return wizard.get();
    }

    // Records the box (title, text, informative text), then presses button.
    ModalAnswerer::Step boxStep(const QString &button)
    {
        return [this, button](QWidget *modal) {
            auto box = qobject_cast<QMessageBox *>(modal);
            boxes << (box ? box->windowTitle() + "|" + box->text() + "|" + box->informativeText() : QString("<no box>"));
            ModalAnswerer::pressButton(modal, button);
        };
    }

    void setRowChecked(int row, bool checked)
    {
        wizard->introPage->tableWidget->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }

    QStringList blockCommands() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith("milvor2 set system update") || c.startsWith("milvor2 set camera update"))
                out << c;
        return out;
    }

    QStringList tableRow(int row) const
    {
        QStringList out;
        const QTableWidget *table = wizard->introPage->tableWidget;
        for (int c = 1; c < table->columnCount(); ++c)
            out << (table->item(row, c) ? table->item(row, c)->text() : QString());
        return out;
    }
};

// Runs the event loop until the code under test ends it (0) or the guard
// does (-1).
inline int runUntilQuit(const std::function<void()> &start, int guardMs = 60000)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(guardMs);
    QTimer::singleShot(0, start);
    return QApplication::exec();
}

#endif
