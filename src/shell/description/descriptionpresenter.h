#pragma once
// TDescriptionPresenter: the description page below the item list. RenderDescription (fired by
// the 500 ms render timer) builds the page of the selected item and loads it into the view
// only when the markup changed (LastPage); link clicks run the program's own "internal://"
// commands (play or delete a media bookmark, delete a weather city) or open the address with
// the system's handler; hovering shows the link in the status bar; the refresh tick hands
// arrived images to the view; the view's pop-up menu (PmnHTML) copies, selects, and saves,
// copies or opens the image under the mouse.
//
// UI thread. Created by the main window after its timers, which it uses but does not own; the
// view and the image loader must outlive it. What it needs from the window comes in as
// TEnvironment callbacks, so tests can drive it without a main window.
#include "shell/common/workmode.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QTimer;
class TDataManager;
class THtmlView;
class TPageImages;
class TPloxaCustomItem;
class TPloxaRSSArticle;
struct THtmlImage;

class TDescriptionPresenter : public QObject
{
    Q_OBJECT
public:
    struct TEnvironment
    {
        TDataManager* Db = nullptr;
        QString ResourcesFolder;       // with "/"
        QString CacheFolder;           // with "/"
        QTimer* RenderTimer = nullptr; // the 500 ms one-shot description timer
        QTimer* RefreshTick = nullptr; // the 100 ms tick that drains the image deliveries
        std::function<TPloxaCustomItem*()> SelectedItem;
        std::function<EWorkMode()> WorkMode;
        std::function<QString()> FilterText;
        std::function<bool(const QString& question)> Ask;
        std::function<void(const QString& text)> ShowStatus;
        // The system's handler for an address; by default QDesktopServices.
        std::function<void(const QString& address)> OpenAddress;
        // The player: its current item, playing an item, moving the playing stream (bytes).
        std::function<TPloxaCustomItem*()> CurrentItem;
        std::function<void(TPloxaCustomItem* item)> PlayItem;
        std::function<void(qint64 position)> MovePlayingTo;
        std::function<void()> RepaintItems;
        std::function<void()> RenderCategories;
        std::function<void()> RenderWeather;
        // Starts a media file's cover and lyrics searches when they are due.
        std::function<void(TPloxaCustomItem* file)> StartMediaSearches;
        // The save dialog's answer (empty when cancelled); by default a QFileDialog.
        std::function<QString(const QString& suggested, const QString& filter, const QString& extension)>
            ChooseSaveFile;
    };

    TDescriptionPresenter(THtmlView& view, TPageImages& images, TEnvironment environment,
                          QObject* parent = nullptr);
    ~TDescriptionPresenter() override;

    // Builds and, when changed, loads the page of the selected item.
    void RenderDescription();
    const QString& LastPage() const { return Page; }
    // The page markup for an item, without loading it (empty for kinds without a page).
    QString BuildPage(TPloxaCustomItem& item);
    // Fonts of the title and the body ("desc_title_font_name", "desc_body_font_name").
    void SetFonts(const QString& titleFont, const QString& bodyFont);

    // True when the address was handled (always, but for "#" anchors left to the view).
    bool OnLinkClick(const QString& address);
    void OnLinkHover(const QString& address);

    // The pop-up menu at a point of the view, with HoverLink and HoverImage taken there.
    void PreparePopupMenu(const QPoint& position);
    QMenu* PmnHTML() const { return Menu; }
    QString HoverLink;
    std::optional<QString> HoverImageAddress;
    QString HoverImageTitle;

    QAction* ActCopyHTMLSmall = nullptr;
    QAction* ActSelectAllHTMLSmal = nullptr;
    QAction* ActCopyLinkSmall = nullptr;
    QAction* ActSaveImageAs = nullptr;
    QAction* ActCopyImageLink = nullptr;
    QAction* ActViewImage = nullptr;

private:
    void PlayBookmark(int articleId, int index);
    void DeleteBookmark(int articleId, int index);
    void DeleteCity(int cityId);
    void SaveImageAs();
    TPloxaRSSArticle* FindArticle(int id) const;

    THtmlView& View;
    TPageImages& Images;
    TEnvironment Env;
    QString Page;
    QString TitleFont = QStringLiteral("Arial");
    QFont BodyFont;
    QMenu* Menu;
};
