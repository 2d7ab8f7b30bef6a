/*
 * Builds a frameless, always-on-top window with a hand-made caption row (title label, maximise and
 * close buttons) above a TVisualBox, and keeps its placement in the INI file. The maximise button,
 * a double click on the caption and the box's DoubleClicked signal all go to ToggleEnlarged.
 * ToggleEnlarged swaps between the remembered bounds and the screen's work area, and reports the
 * change through OnEnlarged. An event filter on the caption label and on the box provides window
 * dragging, hiding of the idle cursor and placement of the size grip. Every move or resize writes
 * the geometry back through StorePlacement, except while enlarged or hidden, so the INI only
 * receives normal bounds.
 */
#include "shell/player/frmvisualisation.h"

#include "shell/common/inifile.h"
#include "shell/common/shellicons.h"
#include "shell/player/visualbox.h"
#include "util/translate.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The INI section that RestorePlacement reads and StorePlacement writes; the keys Left, Top, Width
// and Height live under it.
const QString Section = QStringLiteral("Spectrum");
// Edge length in pixels of the square size grip; eventFilter also uses it to keep the grip flush
// with the box's bottom-right corner.
constexpr int GripSize = 10;
const QColor CaptionColour(43, 48, 59);
const QColor GlyphColour(190, 197, 210);

// Makes a flat caption button that takes no keyboard focus, so clicking it leaves the focus where
// it was.
QToolButton* CaptionButton(QWidget* parent, const QString& name, const QString& icon, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(TShellIcons::Icon(icon, GlyphColour, Qt::white));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Qt::Window makes this a top-level window even when it has a parent; FramelessWindowHint removes
// the system title bar, which the caption row built below replaces.
TFrmVisualisation::TFrmVisualisation(TIniFile& ini, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Ini(ini)
{
    setObjectName(QStringLiteral("TFrmVisualisation"));
    // Closing deletes the window, so any pointer kept to it is invalid once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate(QStringLiteral("Spectrum")));
    // RestorePlacement rejects stored sizes below this same SmallestSize, so a restored geometry
    // never fights the minimum.
    setMinimumSize(SmallestSize);
    // The window background takes the caption colour; the 1-pixel side and bottom layout margins
    // set further down leave it visible as a thin frame round the black box.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, CaptionColour);
    setPalette(colours);

    auto* caption = new QWidget(this);
    auto* captionLayout = new QHBoxLayout(caption);
    captionLayout->setContentsMargins(8, 2, 2, 2);
    LblCaption = new QLabel(windowTitle(), caption);
    LblCaption->setObjectName(QStringLiteral("LblCaption"));
    LblCaption->setStyleSheet(QStringLiteral("color: white;"));
    // The label is the drag handle: eventFilter turns a left press into a system move and a double
    // click into ToggleEnlarged.
    LblCaption->installEventFilter(this);
    ImgMaximize = CaptionButton(caption, QStringLiteral("ImgMaximize"), QStringLiteral("window-maximize"),
                                Translate(QStringLiteral("Maximize")));
    ImgClose = CaptionButton(caption, QStringLiteral("ImgClose"), QStringLiteral("window-close"),
                             Translate(QStringLiteral("Close")));
    captionLayout->addWidget(LblCaption, 1);
    captionLayout->addWidget(ImgMaximize);
    captionLayout->addWidget(ImgClose);
    connect(ImgMaximize, &QToolButton::clicked, this, &TFrmVisualisation::ToggleEnlarged);
    connect(ImgClose, &QToolButton::clicked, this, &QWidget::close);

    Box = new TVisualBox(this);
    Box->SetBands(Bands);
    QPalette black = Box->palette();
    black.setColor(QPalette::Window, Qt::black);
    Box->setPalette(black);
    // Without mouse tracking the box would get MouseMove only while a button is held, and hovering
    // alone would not bring the hidden cursor back.
    Box->setMouseTracking(true);
    // The filter sees the box's MouseMove and Resize events; it observes them without consuming
    // them.
    Box->installEventFilter(this);
    connect(Box, &TVisualBox::DoubleClicked, this, &TFrmVisualisation::ToggleEnlarged);
    // The grip is a child of the box but sits in no layout, so its position is set by hand on
    // every Resize of the box in eventFilter.
    SizeGrip = new QSizeGrip(Box);
    SizeGrip->setObjectName(QStringLiteral("SizeGrip"));
    SizeGrip->setFixedSize(GripSize, GripSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(caption);
    layout->addWidget(Box, 1);

    // Each mouse move over the box shows the cursor and restarts this single-shot timer; after
    // 1000 ms without movement the timeout blanks the cursor.
    HideMouseTimer = new QTimer(this);
    HideMouseTimer->setObjectName(QStringLiteral("HideMouseTimer"));
    HideMouseTimer->setInterval(1000);
    HideMouseTimer->setSingleShot(true);
    connect(HideMouseTimer, &QTimer::timeout, this, [this] { Box->setCursor(Qt::BlankCursor); });

    // Runs last, after the child widgets exist; the window is not visible yet, so StorePlacement
    // ignores the move and resize this causes.
    RestorePlacement();
}

TFrmVisualisation::~TFrmVisualisation() = default;

void TFrmVisualisation::RestorePlacement()
{
    // Uses the screen this widget is on, falling back to the primary screen when it has none yet.
    const QRect area = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // A missing key reads as 0, so a first opening yields width 0 and fails the size check below.
    const QRect stored(Ini.ReadInteger(Section, QStringLiteral("Left"), 0),
                       Ini.ReadInteger(Section, QStringLiteral("Top"), 0),
                       Ini.ReadInteger(Section, QStringLiteral("Width"), 0),
                       Ini.ReadInteger(Section, QStringLiteral("Height"), 0));
    // The stored rectangle is taken only if it is at least SmallestSize both ways and overlaps the
    // work area at all. Example: 800x400 at left -900 ends at x = -101, so it misses a work area
    // starting at 0 and the centred default is used.
    if (stored.width() >= SmallestSize.width() && stored.height() >= SmallestSize.height() &&
        area.intersects(stored)) {
        setGeometry(stored);
        return;
    }
    // First opening, or a place off every screen: the smallest size in the work area's centre.
    QRect centred(QPoint(), SmallestSize);
    // moveCenter keeps the 600x300 size and shifts it, so the window sits at the middle of the
    // available area, below any panels.
    centred.moveCenter(area.center());
    setGeometry(centred);
}

void TFrmVisualisation::StorePlacement()
{
    // While enlarged the geometry is the work area, which must not replace the normal bounds in
    // the INI; while hidden no geometry is written at all.
    if (IsEnlarged || !isVisible())
        return;
    const QRect placed = geometry();
    Ini.WriteInteger(Section, QStringLiteral("Left"), placed.left());
    Ini.WriteInteger(Section, QStringLiteral("Top"), placed.top());
    Ini.WriteInteger(Section, QStringLiteral("Width"), placed.width());
    Ini.WriteInteger(Section, QStringLiteral("Height"), placed.height());
}

void TFrmVisualisation::ToggleEnlarged()
{
    if (!IsEnlarged) {
        // Saves the bounds to come back to before covering the work area.
        NormalBounds = geometry();
        // Set before setGeometry so the move and resize this causes reach StorePlacement while it
        // already skips them.
        IsEnlarged = true;
        setGeometry((screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry());
        ImgMaximize->setIcon(TShellIcons::Icon(QStringLiteral("window-restore"), GlyphColour, Qt::white));
    } else {
        // Cleared before restoring, so the restored bounds are written back by the resulting move
        // and resize events.
        IsEnlarged = false;
        setGeometry(NormalBounds);
        ImgMaximize->setIcon(TShellIcons::Icon(QStringLiteral("window-maximize"), GlyphColour, Qt::white));
    }
    // The grip is hidden while enlarged, so the size changes then only by toggling back.
    SizeGrip->setVisible(!IsEnlarged);
    // Optional callback; the header says the main window hides while this is true.
    if (OnEnlarged)
        OnEnlarged(IsEnlarged);
}

bool TFrmVisualisation::eventFilter(QObject* watched, QEvent* event)
{
    // Only caption events are consumed (by returning true); other caption events fall through to
    // the default handling.
    if (watched == LblCaption) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            ToggleEnlarged();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && !IsEnlarged &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle()) {
            // The window manager performs the drag, which works for a frameless window under both
            // X11 and Wayland.
            windowHandle()->startSystemMove();
            return true;
        }
    }
    // Box events are never consumed, so the box still handles them itself, including the double
    // click behind DoubleClicked.
    if (watched == Box) {
        if (event->type() == QEvent::MouseMove) {
            Box->unsetCursor();
            HideMouseTimer->start();
        } else if (event->type() == QEvent::Resize) {
            // Example: a 598x299 box puts the grip's top-left at (588, 289), covering the last 10
            // pixels each way.
            SizeGrip->move(Box->width() - GripSize, Box->height() - GripSize);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmVisualisation::moveEvent(QMoveEvent* event)
{
    // The base handler runs first; every step of a drag then writes all four INI values.
    QWidget::moveEvent(event);
    StorePlacement();
}

void TFrmVisualisation::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    StorePlacement();
}

void TFrmVisualisation::closeEvent(QCloseEvent* event)
{
    // Saved before the window closes and deletes itself; when enlarged this writes nothing, and
    // the bounds written before enlarging remain.
    StorePlacement();
    // The main window comes back with the end of the enlarged spectrum.
    if (IsEnlarged && OnEnlarged)
        OnEnlarged(false);
    QWidget::closeEvent(event);
}
