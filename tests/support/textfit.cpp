#include "textfit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTextDocument>

#include <climits>

namespace {

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString plain(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// How far the widget reaches beyond the visible part of the scroll area it
// lies in (0 when it lies in none, or inside it).
int hiddenUnderScrollArea(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(p);
        if (!area || !area->viewport()->isAncestorOf(w))
            continue;
        const QWidget *viewport = area->viewport();
        const int right = w->mapTo(viewport, QPoint(w->width(), 0)).x();
        return qMax(0, right - viewport->width());
    }
    return 0;
}

// The part of the widget its ancestors up to the window leave visible, in
// its own coordinates: a layout that cannot fit its widgets pushes them past
// the window's edge. A widget inside a scroll area counts as whole here (the
// area's own rule above applies to it).
QRect shownPart(const QWidget *w)
{
    QRect shown = w->rect();
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(p);
        if (area && area->viewport() != w && area->viewport()->isAncestorOf(w))
            return w->rect();
        shown &= QRect(w->mapFrom(p, QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    return shown;
}

bool cutByAncestors(const QWidget *w)
{
    return shownPart(w) != w->rect();
}

void checkLabel(const QLabel *label, QStringList *out)
{
    const QString text = plain(label->text());
    if (text.trimmed().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
        return;
    bool cut = false;
    if (label->wordWrap()) {
        cut = label->heightForWidth(label->width()) > label->height();
    } else {
        // Wide enough for the text; high enough for the ink of one line, or
        // for the lines of a longer one.
        const int lines = text.count(QLatin1Char('\n')) + 1;
        cut = label->sizeHint().width() > label->width()
              || (lines == 1 ? label->fontMetrics().tightBoundingRect(text).height() > label->contentsRect().height()
                             : label->sizeHint().height() > label->height());
    }
    if (cut || hiddenUnderScrollArea(label) > 0 || cutByAncestors(label))
        out->append(nameOf(label) + QStringLiteral(": ") + text);
}

void checkButton(const QAbstractButton *button, QStringList *out)
{
    if (button->text().isEmpty())
        return;
    // A push button's size hint has the style's minimum width and margins;
    // its text is cut only when the text itself does not fit inside.
    int needed = button->sizeHint().width();
    if (qobject_cast<const QPushButton *>(button))
        needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text().trimmed()).width() + 4
                 + (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
    if (needed > button->width() || hiddenUnderScrollArea(button) > 0 || cutByAncestors(button))
        out->append(nameOf(button) + QStringLiteral(": ") + button->text());
}

void checkCombo(const QComboBox *combo, QStringList *out)
{
    const QString text = combo->currentText();
    if (text.isEmpty())
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = text;
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    int needed = combo->fontMetrics().horizontalAdvance(text);
    if (!combo->itemIcon(combo->currentIndex()).isNull())
        needed += combo->iconSize().width() + 4;
    if (needed > field.width() || cutByAncestors(combo))
        out->append(nameOf(combo) + QStringLiteral(": ") + text);
}

void checkHeader(const QHeaderView *header, QStringList *out)
{
    const QAbstractItemModel *model = header->model();
    if (!model || header->orientation() != Qt::Horizontal)
        return;
    // A view that scrolls sideways shows every column; one that cannot
    // shows only what its viewport holds.
    const auto *view = qobject_cast<const QAbstractScrollArea *>(header->parentWidget());
    const bool scrolls = view && view->horizontalScrollBar()->isVisible();
    int visibleWidth = view && !scrolls ? view->viewport()->width() : INT_MAX / 2;
    // Nor what its ancestors cut off at the window's edge.
    const QRect shown = shownPart(header->viewport());
    if (shown != header->viewport()->rect())
        visibleWidth = qMin(visibleWidth, shown.isEmpty() ? 0 : shown.right() + 1);
    for (int logical = 0; logical < model->columnCount(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const QString text = model->headerData(logical, Qt::Horizontal).toString();
        if (text.isEmpty())
            continue;
        // The title with the header's own margins, as the header draws it.
        const int needed = header->fontMetrics().horizontalAdvance(text)
                           + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
        const int start = header->sectionViewportPosition(logical);
        const int shown = qMin(header->sectionSize(logical), visibleWidth - start);
        // A section of no width is a column switched off.
        if (header->sectionSize(logical) > 0 && needed > shown)
            out->append(nameOf(header->parentWidget())
                        + QStringLiteral(" column: %1 (needs %2, has %3)").arg(text).arg(needed).arg(shown));
    }
}

// The cells' texts of a table, with the margins the item view draws.
void checkCells(const QTableView *table, QStringList *out)
{
    const QAbstractItemModel *model = table->model();
    if (!model)
        return;
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int column = 0; column < model->columnCount(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        for (int row = 0; row < qMin(model->rowCount(), 100); ++row) {
            if (table->isRowHidden(row))
                continue;
            const QString text = model->index(row, column).data(Qt::DisplayRole).toString();
            if (text.isEmpty() || text.contains(QLatin1Char('\n')))
                continue;
            const QFont font = model->index(row, column).data(Qt::FontRole).isValid()
                                   ? model->index(row, column).data(Qt::FontRole).value<QFont>()
                                   : table->font();
            int needed = QFontMetrics(font).horizontalAdvance(text) + margin;
            if (!model->index(row, column).data(Qt::DecorationRole).isNull())
                needed += table->iconSize().isValid() ? table->iconSize().width() : 16;
            if (model->index(row, column).data(Qt::CheckStateRole).isValid())
                needed += table->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, table) + 4;
            if (table->columnWidth(column) > 0 && needed > table->columnWidth(column)) {
                out->append(nameOf(table) + QStringLiteral(" cell: %1 (needs %2, has %3)")
                                                .arg(text).arg(needed).arg(table->columnWidth(column)));
                break;
            }
        }
    }
}

}

QStringList clippedTexts(QWidget *top)
{
    // What was shown or changed just before is laid out first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QStringList out;
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    widgets.prepend(top);
    for (QWidget *w : qAsConst(widgets)) {
        if (!w->isVisibleTo(top) && w != top)
            continue;
        // A hidden window of its own (a dialog kept for later) is not shown.
        if (w->window() != top->window() && !w->window()->isVisible())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            checkLabel(label, &out);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            checkButton(button, &out);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            checkCombo(combo, &out);
        else if (auto *header = qobject_cast<QHeaderView *>(w))
            checkHeader(header, &out);
        else if (auto *table = qobject_cast<QTableView *>(w))
            checkCells(table, &out);
    }
    return out;
}

bool saveScreenshot(QWidget *widget, const QString &name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QString folder = QStringLiteral(MILVOR2_SCREENSHOT_FOLDER);
    return QDir().mkpath(folder) && widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
