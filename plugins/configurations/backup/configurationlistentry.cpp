#include "configurationlistentry.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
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
