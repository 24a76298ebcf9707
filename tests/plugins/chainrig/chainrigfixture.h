#ifndef MILVOR2_CHAINRIGFIXTURE_H
#define MILVOR2_CHAINRIGFIXTURE_H

// The cascaded system dialog against a simulated master with a cascade,
// and the operator's hands on its form.

#include "cascadedsettingsdlg.h"
#include "modalanswerer.h"
#include "simchainrig.h"
#include "simconnection.h"

#include <QAbstractButton>
#include <QTableWidget>
#include "testmain.h"

#include <memory>

struct ChainrigFixture : SimConnection
{
    SimChainrig chain{sim};
    RecordingReceiver global;   // "GlobalEvent"
    QWidget window;             // the main window
    std::unique_ptr<CascadedSettingsDlg> dialog;

    ChainrigFixture()
    {
        sim.setParameter(QStringLiteral("cascade available"), QStringLiteral("yes"));
        sim.setParameter(QStringLiteral("config is_changeable"), QStringLiteral("yes"));
        window.setWindowIcon(QIcon(QPixmap(8, 8)));
    }
    ~ChainrigFixture()
    {
        dialog.reset();
        if (io)
            io->unregisterReceiver("GlobalEvent", &global);
    }

    // defaultTimeoutUs < 0: the connection's own default.
    bool start(int defaultTimeoutUs = -1)
    {
        if (!connect(defaultTimeoutUs))
            return false;
        io->registerReceiver("GlobalEvent", &global);
        dialog.reset(new CascadedSettingsDlg(io.get(), &window, &versions));
        return true;
    }

    // Opens the dialog as the menu does; the scan wait goes by, then step
    // plays the operator and must close the dialog. laterWaits scans that
    // the step starts go by as well; boxes the step opens get the entries
    // queued after open().
    int open(ModalAnswerer &answerer, const ModalAnswerer::Step &step, int laterWaits = 0, bool scanWait = true)
    {
        queue(answerer, step, laterWaits, scanWait);
        return dialog->update_and_exec();
    }
    void queue(ModalAnswerer &answerer, const ModalAnswerer::Step &step, int laterWaits = 0, bool scanWait = true)
    {
        if (scanWait)
            answerer.then(waitOfScan());
        answerer.then(step);
        for (int i = 0; i < laterWaits; ++i)
            answerer.then(waitOfScan());
    }

    // The scan wait dialog closes by itself; its name is recorded.
    ModalAnswerer::Step waitOfScan()
    {
        return [this](QWidget *modal) { modals << modal->objectName(); };
    }

    QStringList modals;   // object names of the scan waits seen

    template <typename T>
    T *child(const char *name) const
    {
        T *widget = dialog->findChild<T *>(QLatin1String(name));
        if (!widget)
            qWarning("no widget %s", name);
        return widget;
    }
    QTableWidget *available() const { return child<QTableWidget>("tableWidget_available"); }
    QTableWidget *selected() const { return child<QTableWidget>("tableWidget_selected"); }
    void press(const char *button) const { child<QAbstractButton>(button)->click(); }

    // Clicks a row as the operator does (current row and the click slot).
    static void clickRow(QTableWidget *table, int row)
    {
        const QRect cell = table->visualItemRect(table->item(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    static int rowOf(const QTableWidget *table, const QString &ip)
    {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 1) && table->item(row, 1)->text() == ip)
                return row;
        }
        return -1;
    }
    // "name ip available" per row.
    static QStringList rows(const QTableWidget *table)
    {
        QStringList out;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 3; ++column)
                cells << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("-"));
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
    // The row's foreground: "gray", "red" or "plain".
    static QString rowColor(const QTableWidget *table, int row)
    {
        const QBrush brush = table->item(row, 0)->foreground();
        if (brush.style() == Qt::NoBrush)
            return QStringLiteral("plain");
        if (brush.color() == QColor(Qt::gray))
            return QStringLiteral("gray");
        return brush.color() == QColor(Qt::red) ? QStringLiteral("red") : brush.color().name();
    }
    // Waits (in the dialog's loop) until the available list holds count rows.
    bool availableRows(int count) const
    {
        return QTest::qWaitFor([&] { return available()->rowCount() == count; }, 3000);
    }
    QStringList commandsSince(int start) const { return sim.commands().mid(start); }
};

#endif
