#include "shell/books/frmfb2viewer.h"

#include "books/fb2document.h"
#include "shell/books/bookpage.h"
#include "shell/books/readerposition.h"
#include "shell/common/inifile.h"
#include "util/translate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {
const QString Section = QStringLiteral("BookReaderPosition");
constexpr int MinFontSize = 6;
constexpr int MaxFontSize = 48;
} // namespace

TFrmFB2Viewer::TFrmFB2Viewer(const QString& extractFolder, const QString& bookFile, TIniFile& ini,
                             const TReaderLook& look)
    : QWidget(nullptr, Qt::Window), ExtractFolder(extractFolder), BookFile(bookFile), Ini(ini), Look(look)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Browser = new QTextBrowser(this);
    Browser->setOpenLinks(false);
    Browser->setFrameShape(QFrame::NoFrame);
    Browser->setStyleSheet(
        QStringLiteral("QTextBrowser { background: %1; color: %2; }").arg(Look.Background, Look.Text));
    Browser->setFont(QFont(Look.BodyFont, Look.FontSize));
    Browser->installEventFilter(this);
    // Footnote links jump inside the book; other links are not followed.
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.hasFragment() && (url.isRelative() || url.scheme().isEmpty()))
            Browser->scrollToAnchor(url.fragment());
    });
    Bar = new QProgressBar(this);
    // A range of its own from the start: an empty one would show a busy animation.
    Bar->setRange(0, 1);
    Bar->setTextVisible(false);
    Bar->setMaximumHeight(10);
    Bar->setMouseTracking(true);
    Bar->installEventFilter(this);
    LblPosition = new QLabel(QStringLiteral("0%"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Bar, 1);
    bottom->addWidget(LblPosition);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->addWidget(Browser, 1);
    layout->addLayout(bottom);
    PositionTimer = new QTimer(this);
    PositionTimer->setInterval(100);
    connect(PositionTimer, &QTimer::timeout, this, &TFrmFB2Viewer::Tick);
    PlaceWindow();
    Browser->setFocus();
}

TFrmFB2Viewer::~TFrmFB2Viewer() = default;

std::unique_ptr<TFB2Document> ParseBookForReader(const QString& extractFolder, const QString& bookFile)
{
    auto document = std::make_unique<TFB2Document>();
    document->ExtractFolder = extractFolder;
    QDir().mkpath(extractFolder);
    document->LoadFromFile(bookFile);
    return document;
}

void TFrmFB2Viewer::LoadBook()
{
    ShowBook(*ParseBookForReader(ExtractFolder, BookFile));
}

void TFrmFB2Viewer::ShowBook(const TFB2Document& document)
{
    PositionTimer->stop();
    struct TRestart
    {
        QTimer* Timer;
        ~TRestart() { Timer->start(); }
    } restart{PositionTimer};

    Title = document.Description.TitleInfo.BookTitle;
    Browser->document()->setDefaultFont(QFont(Look.BodyFont, Look.FontSize));
    Browser->setHtml(BookReaderPage(document, Look.TitleFont));
    // Room around the text, as on a page.
    Browser->document()->setDocumentMargin(16);
    LayOutWholeBook();
    Saved = ReadPosition(PositionFileName(BookFile));
    ScrollToPosition(Saved);
    UpdateBar();
    const QString caption = Translate(QStringLiteral("%s - Book Reader - %s"));
    setWindowTitle(
        QString(caption)
            .replace(caption.indexOf(QStringLiteral("%s")), 2, QGuiApplication::applicationDisplayName())
            .replace(QStringLiteral("%s"), Title));
}

void TFrmFB2Viewer::LayOutWholeBook()
{
    // The layout works lazily; asking for the last block's place lays out everything before
    // it, so the scroll range and every position are final.
    QTextDocument* document = Browser->document();
    document->documentLayout()->blockBoundingRect(document->lastBlock());
}

qint64 TFrmFB2Viewer::CurrentPosition() const
{
    return Browser->cursorForPosition(QPoint(0, 0)).position();
}

void TFrmFB2Viewer::ScrollToPosition(qint64 position)
{
    QTextCursor cursor(Browser->document());
    cursor.setPosition(int(qBound(qint64(0), position, qint64(Browser->document()->characterCount() - 1))));
    QScrollBar* scroll = Browser->verticalScrollBar();
    // The book's start shows with the page margin above it; any other place at the very top,
    // so that the position read back from the view's top is the same.
    if (cursor.position() == 0) {
        scroll->setValue(0);
        return;
    }
    const QRect rect = Browser->cursorRect(cursor);
    scroll->setValue(scroll->value() + rect.top());
}

void TFrmFB2Viewer::JumpToPercent(int percent)
{
    QScrollBar* scroll = Browser->verticalScrollBar();
    scroll->setValue(ScrollValueForPercent(percent, scroll->maximum()));
    // A jump is a place the reader chose: kept at once.
    StorePosition();
    Tick();
}

int TFrmFB2Viewer::PercentShown() const
{
    const QScrollBar* scroll = Browser->verticalScrollBar();
    // An empty range means the whole book fits: all of it is read.
    if (scroll->maximum() <= 0)
        return 100;
    return int(std::lround(double(scroll->value()) * 100.0 / double(scroll->maximum())));
}

void TFrmFB2Viewer::SetBodyFont(const QString& family, int pointSize)
{
    const qint64 position = CurrentPosition();
    Look.BodyFont = family;
    Look.FontSize = pointSize;
    Browser->setFont(QFont(family, pointSize));
    Browser->document()->setDefaultFont(QFont(family, pointSize));
    LayOutWholeBook();
    ScrollToPosition(position);
    UpdateBar();
}

void TFrmFB2Viewer::Tick()
{
    // Written once the view rests for a tick, not at every step of a scroll (each write
    // reaches the disk). A failed write is tried again later.
    const qint64 position = CurrentPosition();
    if (position == LastSeen)
        StorePosition();
    LastSeen = position;
    UpdateBar();
}

void TFrmFB2Viewer::UpdateBar()
{
    // The range follows the layout, which changes with the window's size and the font. A book
    // that fits the window shows as read to its end.
    const QScrollBar* scroll = Browser->verticalScrollBar();
    Bar->setRange(0, qMax(1, scroll->maximum()));
    Bar->setValue(scroll->maximum() > 0 ? scroll->value() : 1);
    LblPosition->setText(QStringLiteral("%1%").arg(PercentShown()));
}

void TFrmFB2Viewer::StorePosition()
{
    const qint64 position = CurrentPosition();
    if (position != Saved && WritePosition(PositionFileName(BookFile), position))
        Saved = position;
}

void TFrmFB2Viewer::closeEvent(QCloseEvent* event)
{
    if (Saved >= 0)
        StorePosition();
    QWidget::closeEvent(event);
}

bool TFrmFB2Viewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Bar && event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int percent = PercentAt(int(mouse->position().x()), Bar->width());
        const QString hint = Translate(QStringLiteral("jump to %d%%"))
                                 .replace(QStringLiteral("%d%%"), QStringLiteral("%1%").arg(percent));
        Bar->setToolTip(hint);
        QToolTip::showText(mouse->globalPosition().toPoint(), hint, Bar);
    } else if (watched == Bar && event->type() == QEvent::MouseButtonPress) {
        JumpToPercent(PercentAt(int(static_cast<QMouseEvent*>(event)->position().x()), Bar->width()));
        return true;
    } else if (watched == Browser && event->type() == QEvent::KeyPress) {
        // Space and Backspace page as readers expect; Page Up/Down and arrows are the view's own.
        const auto* key = static_cast<QKeyEvent*>(event);
        QScrollBar* scroll = Browser->verticalScrollBar();
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            scroll->triggerAction(QAbstractSlider::SliderPageStepSub);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Larger or smaller text, at the same place in the book.
        if (key->modifiers().testFlag(Qt::ControlModifier) &&
            (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Equal || key->key() == Qt::Key_Minus)) {
            const int step = key->key() == Qt::Key_Minus ? -1 : 1;
            SetBodyFont(Look.BodyFont, qBound(MinFontSize, Look.FontSize + step, MaxFontSize));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmFB2Viewer::PlaceWindow()
{
    const int left = Ini.ReadInteger(Section, QStringLiteral("Left"), 0);
    const int top = Ini.ReadInteger(Section, QStringLiteral("Top"), 0);
    const int width = Ini.ReadInteger(Section, QStringLiteral("Width"), 0);
    const int height = Ini.ReadInteger(Section, QStringLiteral("Height"), 0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setMinimumSize(400, 300);
    if (width > 0 && height > 0 && left >= desktop.left() && top >= desktop.top() && left < desktop.width() &&
        width <= desktop.width() && height <= desktop.height()) {
        setGeometry(left, top, width, height);
        return;
    }
    // No usable placement: a page-shaped window of three quarters of the desktop's height,
    // centred (the bare minimum size is too small to read in).
    const int pageHeight = qMax(minimumHeight(), desktop.height() * 3 / 4);
    resize(qBound(minimumWidth(), pageHeight * 4 / 5, qMax(minimumWidth(), desktop.width())), pageHeight);
    move(desktop.center() - rect().center());
}

void TFrmFB2Viewer::StorePlacement()
{
    if (!isVisible())
        return;
    const QRect placed = geometry();
    Ini.WriteInteger(Section, QStringLiteral("Left"), placed.left());
    Ini.WriteInteger(Section, QStringLiteral("Top"), placed.top());
    Ini.WriteInteger(Section, QStringLiteral("Width"), placed.width());
    Ini.WriteInteger(Section, QStringLiteral("Height"), placed.height());
}

void TFrmFB2Viewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    StorePlacement();
    UpdateBar();
}

void TFrmFB2Viewer::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    StorePlacement();
}

namespace {
TFrmFB2Viewer* ShowReader(std::unique_ptr<TFrmFB2Viewer> reader)
{
    reader->show();
    // Showing gave the page its real width; put the saved place back at the top.
    reader->LayOutWholeBook();
    reader->ScrollToPosition(reader->SavedPosition());
    return reader.release();
}

// Laying out a whole book takes a moment.
struct TWaitCursor
{
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

TFrmFB2Viewer* OpenBookReader(const QString& extractFolder, const QString& bookFile, TIniFile& ini,
                              const TReaderLook& look)
{
    const TWaitCursor wait;
    auto reader = std::make_unique<TFrmFB2Viewer>(extractFolder, bookFile, ini, look);
    reader->LoadBook();
    return ShowReader(std::move(reader));
}

TFrmFB2Viewer* OpenParsedBookReader(const QString& extractFolder, const QString& bookFile,
                                    const TFB2Document& document, TIniFile& ini, const TReaderLook& look)
{
    const TWaitCursor wait;
    auto reader = std::make_unique<TFrmFB2Viewer>(extractFolder, bookFile, ini, look);
    reader->ShowBook(document);
    return ShowReader(std::move(reader));
}
