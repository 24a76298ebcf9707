#include "configurationlistentry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTableWidget>

QString configurationIdAt(const QDateTime &time)
{
    // Built by hand: the single "z" of the date format pads differently
    // across Qt versions.
    return QStringLiteral("config") + time.toString(QStringLiteral("yyyyMMddHHmmss"))
           + QString::number(time.time().msec());
}

ConfigurationListEntry parseImportItem(const QString &value)
{
    const QStringList sections = value.split(QStringLiteral(" '"));
    ConfigurationListEntry entry;
    entry.id = sections.at(0);
    if (sections.size() > 1)
        entry.owner = QString(sections.at(1)).remove(QLatin1Char('\''));
    if (sections.size() > 2)
        entry.description = QString(sections.at(2)).remove(QLatin1Char('\''));
    return entry;
}

void updateSelectionButtons(QTableWidget *table, QAbstractButton *selectAll, QAbstractButton *clearSelection,
                            QAbstractButton *action)
{
    if (table->columnCount() == 0)
        return;
    // Rows, not items: a row may have cells without an item.
    QSet<int> selected;
    if (table->selectionModel())
        for (const QModelIndex &index : table->selectionModel()->selectedIndexes())
            selected.insert(index.row());
    const int rows = selected.size();
    clearSelection->setEnabled(rows > 0);
    action->setEnabled(rows > 0);
    selectAll->setEnabled(rows < table->rowCount());
}

int columnWidthForTexts(const QTableWidget *table, int column)
{
    // Public in the item view, where the table widget hides it.
    const QAbstractItemView *view = table;
    return qMax(view->sizeHintForColumn(column), table->horizontalHeader()->sectionSizeHint(column));
}

void fitColumnsToTexts(QTableWidget *table, int minimumWidth)
{
    QWidget *dialog = table->window();
    if (dialog->layout())
        dialog->layout()->activate();
    int needed = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        const int width = qMax(minimumWidth, columnWidthForTexts(table, column));
        table->setColumnWidth(column, width);
        needed += width;
    }
    const int missing = needed - table->width();
    if (missing <= 0)
        return;
    const int screen = QApplication::desktop()->availableGeometry(dialog).width();
    dialog->resize(qMin(dialog->width() + missing, qMax(dialog->width(), screen)), dialog->height());
}
