#include "configurationlistentry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMap>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>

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

namespace {

// The dialog wider, up to the screen, until the table shows its columns at
// these widths. Only a shown dialog has laid out its nested layouts and
// given the table its width: a hidden one grows when it shows.
void widenForColumns(QTableWidget *table, const QMap<int, int> &widths)
{
    int columnsWidth = 0;
    for (int width : widths)
        columnsWidth += width;
    QWidget *dialog = table->window();
    const int needed = columnsWidth + 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    const int missing = needed - table->width();
    if (missing <= 0)
        return;
    const int screen = QApplication::desktop()->availableGeometry(dialog).width();
    dialog->resize(qMin(dialog->width() + missing, qMax(dialog->width(), screen)), dialog->height());
}

class WidenWhenShown : public QObject
{
public:
    WidenWhenShown(QTableWidget *table, const QMap<int, int> &widths) : QObject(table), m_table(table), m_widths(widths)
    {
        setObjectName(QStringLiteral("widenWhenShown"));
        table->window()->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_table->window() && event->type() == QEvent::Show) {
            m_table->window()->removeEventFilter(this);
            // Once the showing has laid out the table inside the dialog.
            QTimer::singleShot(0, this, [this] {
                // The header may have squeezed columns into the table's
                // width before the dialog grew; wider ones stay as the
                // dialog made them.
                for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
                    if (m_table->columnWidth(it.key()) < it.value())
                        m_table->setColumnWidth(it.key(), it.value());
                widenForColumns(m_table, m_widths);
                deleteLater();
            });
        }
        return false;
    }

private:
    QTableWidget *m_table;
    QMap<int, int> m_widths;
};

}

void fitColumnsToTexts(QTableWidget *table, int minimumWidth)
{
    QMap<int, int> widths;
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        widths[column] = qMax(minimumWidth, columnWidthForTexts(table, column));
        table->setColumnWidth(column, widths[column]);
    }
    if (table->window()->isVisible()) {
        widenForColumns(table, widths);
        return;
    }
    delete table->findChild<QObject *>(QStringLiteral("widenWhenShown"), Qt::FindDirectChildrenOnly);
    new WidenWhenShown(table, widths);
}
