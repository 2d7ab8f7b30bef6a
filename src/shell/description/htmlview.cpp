/*
 * Shows HTML pages in a read-only text browser that reports links and typed keys instead of acting
 * on them, and that supplies images without any network access of its own. ShowPage sets the base
 * address and loads the markup. During that layout, loadResource looks for each image in a local
 * file or the image cache. For a web address it records the image in Pending, calls RequestImage
 * once per address and shows a grey placeholder. DeliverImage later gives a downloaded file to
 * every name waiting for that address and lays the page out again. Loading covers the setHtml
 * call, and deliveries are refused while it is set.
 */
#include "shell/description/htmlview.h"

#include "shell/description/pagelinks.h"
#include "util/cachefiles.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// The grey square shown until an image arrives.
QImage Placeholder()
{
    // Built once on the first call and reused after that. With its 1-pixel pen, drawRect(0, 0, 15,
    // 15) outlines the outermost ring of pixels of the 16 by 16 square.
    static const QImage image = [] {
        QImage square(16, 16, QImage::Format_ARGB32);
        square.fill(QColor(232, 234, 238));
        QPainter painter(&square);
        painter.setPen(QColor(200, 203, 210));
        painter.drawRect(0, 0, 15, 15);
        return square;
    }();
    return image;
}

// The bytes of a regular local file that may hold an image, or nothing. Devices and pipes
// are never read (they could block or never end).
QByteArray ReadLocalImage(const QString& path)
{
    const QFileInfo info(path);
    // A missing path, a folder, an empty file or a file above MaxImageFileSize (32 MiB) gives
    // empty bytes, which AsImage turns into an invalid value.
    if (!info.isFile() || info.size() <= 0 || info.size() > THtmlView::MaxImageFileSize)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Only addresses starting with "file:" are converted to a local path. Anything else comes back
// unchanged, so a plain path works directly and a web address just fails the file check in
// ReadLocalImage.
QString LocalPathOf(const QString& address)
{
    if (address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(address).toLocalFile();
    return address;
}

// Returns an invalid QVariant for empty or undecodable bytes. Every caller tests isValid so it can
// fall through to the next source.
QVariant AsImage(const QByteArray& bytes)
{
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return {};
    return image;
}
} // namespace

THtmlView::THtmlView(QWidget* parent) : QTextBrowser(parent)
{
    // With link opening off, the browser never navigates by itself. anchorClicked is still emitted
    // and becomes LinkClicked in the connection below.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Link, QColor(0, 70, 160));
    setPalette(colours);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Keyboard activation of a focused link ends here; mouse clicks are taken earlier.
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { Q_EMIT LinkClicked(url.toString()); });
}

void THtmlView::ShowPage(const QString& markup, const QString& baseAddress, const QFont& font)
{
    // ClearPage first empties Pending, which drops the old page's requests. Base has to be set
    // before setHtml, because loadResource runs inside it and expands relative image names against
    // Base. Loading stays true across setHtml so that DeliverImage leaves a half-built document
    // alone.
    Loading = true;
    ClearPage();
    Base = baseAddress;
    document()->setDefaultFont(font);
    setHtml(markup);
    Loading = false;
}

void THtmlView::ClearPage()
{
    Pending.clear();
    Base.clear();
    clear();
}

QVariant THtmlView::loadResource(int type, const QUrl& name)
{
    // Style sheets and other resources are not loaded at all: a page from a feed could name
    // any local file.
    if (type != QTextDocument::ImageResource)
        return {};
    const QString raw = name.toString();
    // Sources are tried in order: the name as a local file, then the name expanded against Base as
    // a local file, then the cached download of the expanded address.
    if (QVariant image = AsImage(ReadLocalImage(LocalPathOf(raw))); image.isValid())
        return image;
    const QString address = ExpandAddress(raw, Base);
    if (address != raw)
        if (QVariant image = AsImage(ReadLocalImage(LocalPathOf(address))); image.isValid())
            return image;
    if (!CacheFolder.isEmpty() && !address.isEmpty()) {
        if (QVariant image = AsImage(ReadLocalImage(CacheFileName(address, CacheFolder))); image.isValid())
            return image;
    }
    // Only web addresses are worth a download; anything else stays a placeholder.
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // Different names can expand to the same address, and all of them are recorded.
        // RequestImage is called only when the address is first added, so one download serves
        // every name.
        QList<QUrl>& names = Pending[address];
        const bool first = names.isEmpty();
        if (!names.contains(name))
            names.append(name);
        if (first && RequestImage)
            RequestImage(address);
    }
    return Placeholder();
}

bool THtmlView::DeliverImage(const QString& file, const QString& address)
{
    if (Loading)
        return false;
    const auto it = Pending.constFind(address);
    if (it == Pending.cend())
        return false;
    const QVariant image = AsImage(ReadLocalImage(file));
    if (!image.isValid())
        return false;
    // The names are copied out before erase invalidates the iterator.
    const QList<QUrl> names = it.value();
    Pending.erase(it);
    for (const QUrl& name : names)
        document()->addResource(QTextDocument::ImageResource, name, image);
    // The image may change the layout: lay the page out again, keeping the scroll position.
    const int scroll = verticalScrollBar()->value();
    // Marking the whole document dirty forces a fresh layout with the real image size. The scroll
    // value is read before and restored after, so the reader keeps their place.
    document()->markContentsDirty(0, document()->characterCount());
    verticalScrollBar()->setValue(scroll);
    viewport()->update();
    return true;
}

std::optional<THtmlImage> THtmlView::ImageAt(const QPoint& position) const
{
    const QPoint documentPoint =
        position + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int at = document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
    if (at < 0)
        return std::nullopt;
    // The format of the character at the position is the one before the next position.
    for (int candidate : {at + 1, at}) {
        // Position 0 and positions at or past characterCount have no character before them. at + 1
        // is tried first because the cursor reports the format of the character before it, which
        // is the character at the hit position.
        if (candidate <= 0 || candidate >= document()->characterCount())
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(candidate);
        const QTextCharFormat format = cursor.charFormat();
        if (format.isImageFormat()) {
            THtmlImage image;
            // Expanded against Base so the caller gets the same address that the cache and the
            // downloads use.
            image.Address = ExpandAddress(format.toImageFormat().name(), Base);
            image.Title = format.toolTip();
            return image;
        }
    }
    return std::nullopt;
}

void THtmlView::mouseMoveEvent(QMouseEvent* event)
{
    QTextBrowser::mouseMoveEvent(event);
    const QString link = anchorAt(event->position().toPoint());
    // Emitted only on a change, so moving within one link stays quiet, and leaving a link sends an
    // empty string.
    if (link != Hovered) {
        Hovered = link;
        Q_EMIT LinkHovered(link);
    }
}

void THtmlView::mousePressEvent(QMouseEvent* event)
{
    // Remembered so that the release can tell a click from a drag.
    PressPosition = event->position().toPoint();
    QTextBrowser::mousePressEvent(event);
}

void THtmlView::mouseReleaseEvent(QMouseEvent* event)
{
    // Links are reported as written on the page: "internal://" links are no valid URLs.
    const QPoint at = event->position().toPoint();
    const QString link = anchorAt(at);
    // A release counts as a click only with the left button, over a link, with no selection, and
    // after moving under 6 pixels in Manhattan distance. For example, a press at (10,10) and a
    // release at (13,12) move 3+2=5, which is a click. Anything else goes to the base class.
    if (event->button() == Qt::LeftButton && !link.isEmpty() && !textCursor().hasSelection() &&
        (at - PressPosition).manhattanLength() < 6) {
        event->accept();
        if (link.startsWith(u'#'))
            scrollToAnchor(link.mid(1));
        else
            Q_EMIT LinkClicked(link);
        return;
    }
    QTextBrowser::mouseReleaseEvent(event);
}

void THtmlView::keyPressEvent(QKeyEvent* event)
{
    // Shift is not part of the test, so capital letters still count as plain typing.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    if (plain && event->key() == Qt::Key_Space) {
        Q_EMIT SpacePressed();
        return;
    }
    if (plain && event->key() == Qt::Key_Backspace) {
        Q_EMIT BackspacePressed();
        return;
    }
    // Printable characters above space go to the item filter. Arrows, keys with Ctrl, Alt or Meta,
    // and other keys fall through to the base class, which keeps copying and selecting with the
    // page.
    if (plain && !text.isEmpty() && text.at(0).unicode() > 32 && text.at(0).unicode() != 255 &&
        text.at(0).isPrint()) {
        Q_EMIT TypedText(text);
        return;
    }
    QTextBrowser::keyPressEvent(event);
}
