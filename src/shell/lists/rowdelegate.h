#pragma once
// Paints the rows of the category list and the item list from their TRowContent: zebra and
// selection colours, icons, caption fitted with "...", right-aligned grey columns, counters,
// extra grey lines, the played strip and the favourite star. UI thread.
#include "shell/lists/rowcontent.h"

#include <QFont>
#include <QStyledItemDelegate>

#include <array>
#include <functional>

class TIconImageCache;

class TRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TRowDelegate(bool categoryList, TIconImageCache& icons, QObject* parent = nullptr);

    // The state the rows are drawn against; columns must outlive the next paint.
    void SetContext(const TRowContext& context);
    // The player's item, asked at each paint: the one known at SetContext may be freed before a
    // queued paint arrives.
    std::function<const TPloxaCustomItem*()> PlayerItem;
    void SetListFont(const QFont& font);
    QFont ListFont() const { return MainFont; }
    int DefaultRowHeight() const;

    // Where the favourite star of a row is drawn (the click target).
    static QRect StarRect(const QRect& row);
    // The column of a row's first icon (a folder's expand glyph), indented in icon widths.
    static QRect IconColumn(const QRect& row, int indent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int ColumnWidth(EColumn column) const;

    bool CategoryList;
    TIconImageCache& Icons;
    TRowContext Context;
    QFont MainFont;
    QFont SmallFont;
    QFont LineFont;
    mutable std::array<int, size_t(EColumn::Count)> ColumnPixels{};
    mutable bool ColumnsMeasured = false;
};
