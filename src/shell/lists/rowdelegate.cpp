/*
 * Paints and sizes the rows of a list view whose model is cast to TItemListModel, building each
 * row's TRowContent with CategoryRowContent or ItemRowContent depending on the list type. paint
 * lays out the first line from both ends: icons push a left edge rightwards, the star and the
 * right-hand cells pull a right edge leftwards, and the caption gets whatever room is left between
 * them, with grey extra lines below. Column widths for right-hand cells are measured once in the
 * small font and cached until SetContext or SetListFont clears the flag. sizeHint and paint share
 * DefaultRowHeight and the 10-pixel step per extra line.
 */
#include "shell/lists/rowdelegate.h"

#include "items/ploxacustomitem.h"
#include "shell/common/iconimagecache.h"
#include "shell/common/shellicons.h"
#include "shell/lists/itemlistmodel.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {
// Pixels between the row's left or right edge and the first icon or the last right-hand content.
constexpr int Margin = 6;
constexpr int IconSize = 16;
constexpr int Spacing = 12;
// Background of odd rows, giving the zebra pattern against white even rows.
const QColor OddRow(242, 242, 242);
const QColor SelectedFocused(166, 202, 240);
const QColor SelectedUnfocused(216, 228, 248);
const QColor GreyText(119, 119, 119);
const QColor StripColor(204, 204, 204);

// Grey, and any value the switch does not return for, falls through to GreyText.
QColor ToneColor(ETone tone)
{
    switch (tone) {
    case ETone::Blue:
        return QColor(0, 0, 255);
    case ETone::Green:
        return QColor(0, 128, 0);
    case ETone::Grey:
        break;
    }
    return GreyText;
}
} // namespace

TRowDelegate::TRowDelegate(bool categoryList, TIconImageCache& icons, QObject* parent)
    : QStyledItemDelegate(parent), CategoryList(categoryList), Icons(icons)
{
    // Derives the small and line fonts from a default QFont, so the delegate can paint before any
    // list font is set.
    SetListFont(QFont());
}

void TRowDelegate::SetContext(const TRowContext& context)
{
    Context = context;
    // Clearing the flag makes the next ColumnWidth call measure again against the new context's
    // columns.
    ColumnsMeasured = false;
}

void TRowDelegate::SetListFont(const QFont& font)
{
    MainFont = font;
    SmallFont = font;
    // The point sizes are fixed at 8 and 7 whatever the main font's size.
    SmallFont.setPointSize(8);
    LineFont = font;
    LineFont.setPointSize(7);
    // The cached column widths were measured in the old SmallFont, so they must be measured again.
    ColumnsMeasured = false;
}

int TRowDelegate::DefaultRowHeight() const
{
    // Adds 8 pixels of padding to the font height; a font 15 pixels high gives 23-pixel rows.
    return QFontMetrics(MainFont).height() + 8;
}

QRect TRowDelegate::StarRect(const QRect& row)
{
    // Vertical centring uses at most the first 30 pixels, so in a tall row the star stays on the
    // first line. For a row from x 0 to 299, top 0, height 23: x = 299 - 6 - 16 + 1 = 278 and y =
    // (23 - 16) / 2 = 3, so the star covers x 278 to 293, leaving the 6-pixel margin before 299.
    return QRect(row.right() - Margin - IconSize + 1, row.top() + (qMin(row.height(), 30) - IconSize) / 2,
                 IconSize, IconSize);
}

QRect TRowDelegate::IconColumn(const QRect& row, int indent)
{
    // Each indent step moves the column one icon width; indent 2 starts at left + 6 + 32.
    return QRect(row.left() + Margin + indent * IconSize, row.top(), IconSize, row.height());
}

int TRowDelegate::ColumnWidth(EColumn column) const
{
    // Measured lazily from const paint, hence the mutable cache. A column with no widest string,
    // or a context without Columns, gets width 0 so it takes no room; otherwise the widest
    // string's advance plus Spacing.
    if (!ColumnsMeasured) {
        const QFontMetrics metrics(SmallFont);
        for (size_t i = 0; i < ColumnPixels.size(); ++i) {
            const QString widest = Context.Columns ? Context.Columns->Widest(EColumn(i)) : QString();
            ColumnPixels[i] = widest.isEmpty() ? 0 : metrics.horizontalAdvance(widest) + Spacing;
        }
        ColumnsMeasured = true;
    }
    // column must be below EColumn::Count, since it indexes the array directly.
    return ColumnPixels[size_t(column)];
}

QSize TRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* model = static_cast<const TItemListModel*>(index.model());
    const TPloxaCustomItem* item = model->ItemAt(index.row());
    // A missing item counts as having no extra lines.
    const int lines = item ? RowExtraLines(item, CategoryList) : 0;
    int height = DefaultRowHeight();
    if (lines > 0)
        height = CategoryList ? height + 10 * lines : qMax(30, height);
    return QSize(option.rect.width(), height);
}

void TRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    auto* model = static_cast<const TItemListModel*>(index.model());
    TPloxaCustomItem* item = model->ItemAt(index.row());
    const QRect rect = option.rect;
    // Every pen and font change below is undone by restore, and both return paths call it.
    painter->save();

    const bool selected = option.state & QStyle::State_Selected;
    // Focus of the view widget picks the stronger selection colour.
    const bool focused = option.widget && option.widget->hasFocus();
    if (selected)
        painter->fillRect(rect, focused ? SelectedFocused : SelectedUnfocused);
    else if (index.row() % 2 == 1)
        painter->fillRect(rect, OddRow);
    else
        painter->fillRect(rect, Qt::white);
    // A row without an item gets only its background.
    if (!item) {
        painter->restore();
        return;
    }

    // A local copy lets the player's current item be fetched at paint time without changing the
    // stored Context.
    TRowContext context = Context;
    if (PlayerItem)
        context.CurrentItem = PlayerItem();
    const TRowContent content =
        CategoryList ? CategoryRowContent(item, context) : ItemRowContent(item, context);
    const int lineHeight = DefaultRowHeight();
    // Without extra lines the first line spans the whole row; otherwise it is one default row high
    // so the extra lines fit below it.
    const QRect firstLine(rect.left(), rect.top(), rect.width(),
                          content.ExtraLines.isEmpty() ? rect.height() : lineHeight);
    const int iconTop = firstLine.top() + (firstLine.height() - IconSize) / 2;

    if (content.StripPercent > 0) {
        // The strip is 2 pixels high along the row's bottom; 50 percent of a 300-pixel row fills
        // 150 pixels.
        const int width = qRound(rect.width() * content.StripPercent / 100.0);
        painter->fillRect(QRect(rect.left(), rect.bottom() - 1, width, 2), StripColor);
    }

    int left = IconColumn(rect, content.Indent).left();
    const QRect iconRect(left, iconTop, IconSize, IconSize);
    // The cached site icon is tried first and the role icon is the fallback; left moves on, with a
    // 4-pixel gap, only if one of them was drawn.
    bool drawn = content.SiteIcon && Icons.DrawItemIcon(*painter, iconRect, item);
    if (!drawn && content.Icon != EIcon::None) {
        painter->drawPixmap(iconRect, TShellIcons::RoleIcon(content.Icon));
        drawn = true;
    }
    if (drawn)
        left += IconSize + 4;
    if (content.SecondIcon != EIcon::None) {
        painter->drawPixmap(QRect(left, iconTop, IconSize, IconSize),
                            TShellIcons::RoleIcon(content.SecondIcon));
        left += IconSize + 4;
    }

    int right = rect.right() - Margin;
    if (content.Star) {
        const QRect star = StarRect(rect);
        painter->drawPixmap(star,
                            TShellIcons::RoleIcon(content.StarOn ? EIcon::Favorite : EIcon::NotFavorite));
        // The star takes its width plus a 4-pixel gap off the room for the cells and caption.
        right = star.left() - 4;
    }

    painter->setFont(SmallFont);
    const QFontMetrics small(SmallFont);
    // Cells are placed right to left in list order, so the first cell is the rightmost.
    for (const TRowCell& cell : content.Right) {
        const int iconWidth = cell.Icon != EIcon::None ? IconSize + 2 : 0;
        int textWidth = 0;
        // Column cells use the shared measured width so values line up across rows; free text uses
        // its own width plus 2 beside an icon, else Spacing.
        if (cell.Column)
            textWidth = ColumnWidth(*cell.Column);
        else if (!cell.Text.isEmpty())
            textWidth = small.horizontalAdvance(cell.Text) + (cell.Icon != EIcon::None ? 2 : Spacing);
        // A column cell with no measured width and no icon is skipped without using space.
        if (cell.Column && textWidth == 0 && iconWidth == 0)
            continue;
        const int cellLeft = right - iconWidth - textWidth;
        // The first cell that would reach the icons stops the loop, so it and all later cells are
        // dropped rather than overlapping.
        if (cellLeft <= left)
            break;
        if (iconWidth > 0)
            painter->drawPixmap(QRect(right - IconSize, iconTop, IconSize, IconSize),
                                TShellIcons::RoleIcon(cell.Icon));
        if (!cell.Text.isEmpty()) {
            painter->setPen(ToneColor(cell.Tone));
            const QRect textRect(cellLeft, firstLine.top(), textWidth, firstLine.height());
            painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter,
                              small.elidedText(cell.Text, Qt::ElideRight, textRect.width()));
        }
        // Leaves a 2-pixel gap before the next cell.
        right = cellLeft - 2;
    }

    QFont captionFont = MainFont;
    captionFont.setBold(content.Bold);
    painter->setFont(captionFont);
    painter->setPen(Qt::black);
    const QFontMetrics captionMetrics(captionFont);
    // The caption gets the space between the icons and the cells, less 4 pixels, and FitCaption
    // measures it in the caption font, bold when the content asks for it.
    const int room = right - left - 4;
    const QString caption = FitCaption(
        content.Caption, room, [&](const QString& text) { return captionMetrics.horizontalAdvance(text); });
    if (!caption.isEmpty())
        painter->drawText(QRect(left, firstLine.top(), room, firstLine.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, caption);

    if (!content.ExtraLines.isEmpty()) {
        painter->setFont(LineFont);
        painter->setPen(GreyText);
        const QFontMetrics lineMetrics(LineFont);
        // Extra lines start below the first line: lineHeight - 4 in the category list, a fixed 16
        // pixels in the item list. Each is 12 pixels high and steps by 10, matching sizeHint, and
        // starts at the caption's left edge.
        int top = rect.top() + (CategoryList ? lineHeight - 4 : 16);
        for (const QString& line : content.ExtraLines) {
            painter->drawText(QRect(left, top, rect.right() - Margin - left, 12),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              lineMetrics.elidedText(line, Qt::ElideRight, rect.right() - Margin - left));
            top += 10;
        }
    }
    painter->restore();
}
