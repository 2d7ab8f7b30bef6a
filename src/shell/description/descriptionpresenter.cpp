/*
 * Builds the description page and reacts to what happens on it. The constructor fills in default
 * callbacks, reads the fonts and connects the view's link signals, the refresh tick and the pop-up
 * menu. RenderDescription gets markup from BuildPage and loads it only when it differs from Page.
 * OnLinkClick sends outside addresses through MayOpen and internal links to the bookmark and city
 * handlers, which ask through Env.Ask before deleting rows. PreparePopupMenu records the link and
 * image under the mouse, and the menu's actions read those fields later.
 */
#include "shell/description/descriptionpresenter.h"

#include "items/ploxabook.h"
#include "items/ploxamediafile.h"
#include "items/ploxaobjects.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "items/ploxarssmediabookmark.h"
#include "items/ploxasite.h"
#include "shell/description/htmlview.h"
#include "shell/description/imagesave.h"
#include "shell/description/pagebuilders.h"
#include "shell/description/pageimages.h"
#include "shell/description/pagelinks.h"
#include "storage/datamanager.h"
#include "storage/itemdeletes.h"
#include "util/localeid.h"
#include "util/translate.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace {
// The caption is translated when the action is made. The object name matches the member's name, so
// the action can be found by name.
QAction* MakeAction(QMenu* menu, const char* name, const char* caption)
{
    auto* action = menu->addAction(Translate(QLatin1String(caption)));
    action->setObjectName(QLatin1String(name));
    return action;
}

// Addresses from pages open only with the handlers of the web and of mail: a feed could
// otherwise point at a local program or a desktop file.
bool MayOpen(const QString& address)
{
    // The scheme is compared in lower case, so "HTTPS:" passes. A relative address has no scheme
    // and is refused, which is why OnLinkClick expands it first. A "file:" address is refused.
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto");
}
} // namespace

// Only OpenAddress and ChooseSaveFile get defaults. Every other callback may stay empty, and each
// use checks it first. The menu is a child of the view and is deleted with it.
TDescriptionPresenter::TDescriptionPresenter(THtmlView& view, TPageImages& images, TEnvironment environment,
                                             QObject* parent)
    : QObject(parent), View(view), Images(images), Env(std::move(environment)), Menu(new QMenu(&view))
{
    Menu->setObjectName(QStringLiteral("PmnHTML"));
    if (!Env.OpenAddress)
        Env.OpenAddress = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
    if (!Env.ChooseSaveFile)
        Env.ChooseSaveFile = [this](const QString& suggested, const QString& filter,
                                    const QString& extension) {
            QFileDialog dialog(&View, Translate(QStringLiteral("Save Image As...")));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // The copy never replaces a file, so the dialog need not warn about one.
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
            dialog.setNameFilter(filter);
            dialog.setDefaultSuffix(extension);
            dialog.selectFile(suggested);
            // Returns the first chosen file, or an empty string when the dialog is cancelled.
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        };
    // These names apply only without a database, or when the database has no stored font names.
    QString titleFont = QStringLiteral("Times New Roman");
    QString bodyFont = QStringLiteral("Arial");
    if (Env.Db) {
        titleFont = Env.Db->GetConfigStr(QStringLiteral("desc_title_font_name"), titleFont);
        bodyFont = Env.Db->GetConfigStr(QStringLiteral("desc_body_font_name"), bodyFont);
    }
    SetFonts(titleFont, bodyFont);
    Images.SetCacheFolder(Env.CacheFolder);
    Images.Serve(View);

    connect(&View, &THtmlView::LinkClicked, this, [this](const QString& address) { OnLinkClick(address); });
    connect(&View, &THtmlView::LinkHovered, this, &TDescriptionPresenter::OnLinkHover);
    // Without a RefreshTick, this object never hands arrived images to the view.
    if (Env.RefreshTick)
        connect(Env.RefreshTick, &QTimer::timeout, this, [this] { Images.DrainDeliveries(); });

    ActCopyHTMLSmall = MakeAction(Menu, "ActCopyHTMLSmall", UI_TEXT("Copy"));
    ActSelectAllHTMLSmal = MakeAction(Menu, "ActSelectAllHTMLSmal", UI_TEXT("Select All"));
    Menu->addSeparator();
    ActCopyLinkSmall = MakeAction(Menu, "ActCopyLinkSmall", UI_TEXT("Copy Link Location"));
    Menu->addSeparator();
    ActSaveImageAs = MakeAction(Menu, "ActSaveImageAs", UI_TEXT("Save Image As..."));
    ActCopyImageLink = MakeAction(Menu, "ActCopyImageLink", UI_TEXT("Copy Image Location"));
    ActViewImage = MakeAction(Menu, "ActViewImage", UI_TEXT("View Image"));
    connect(ActCopyHTMLSmall, &QAction::triggered, &View, &QTextEdit::copy);
    connect(ActSelectAllHTMLSmal, &QAction::triggered, &View, &QTextEdit::selectAll);
    connect(ActCopyLinkSmall, &QAction::triggered, this, [this] {
        // Copies only in the Feeds mode, and copies the hovered link rewritten by WebArticleLink
        // for the default language, not the raw link.
        if (Env.WorkMode && Env.WorkMode() == EWorkMode::Feeds && !HoverLink.isEmpty())
            QGuiApplication::clipboard()->setText(WebArticleLink(HoverLink, DefaultLanguageId()));
    });
    connect(ActSaveImageAs, &QAction::triggered, this, &TDescriptionPresenter::SaveImageAs);
    connect(ActCopyImageLink, &QAction::triggered, this, [this] {
        if (HoverImageAddress)
            QGuiApplication::clipboard()->setText(*HoverImageAddress);
    });
    connect(ActViewImage, &QAction::triggered, this, [this] {
        // View Image uses the same scheme check as clicked links.
        if (HoverImageAddress && Env.OpenAddress && MayOpen(*HoverImageAddress))
            Env.OpenAddress(*HoverImageAddress);
    });
    connect(&View, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // Scroll areas report the position in viewport coordinates.
        PreparePopupMenu(position);
        Menu->popup(View.viewport()->mapToGlobal(position));
    });
}

TDescriptionPresenter::~TDescriptionPresenter() = default;

void TDescriptionPresenter::SetFonts(const QString& titleFont, const QString& bodyFont)
{
    TitleFont = titleFont;
    BodyFont = QFont(bodyFont, 12);
}

QString TDescriptionPresenter::BuildPage(TPloxaCustomItem& item)
{
    // The style carries the resources folder, the title font and the current filter text, which is
    // empty without a FilterText callback. Only in Favorites does an article page get its
    // channel's name; elsewhere the name is empty. Kinds without a builder give empty markup.
    TPageStyle style;
    style.ResourcesFolder = Env.ResourcesFolder;
    style.TitleFont = TitleFont;
    style.Filter = Env.FilterText ? Env.FilterText() : QString();
    switch (item.Kind()) {
    case EItemKind::RSSArticle: {
        auto& article = static_cast<TPloxaRSSArticle&>(item);
        QString channelName;
        if (Env.WorkMode && Env.WorkMode() == EWorkMode::Favorites)
            if (const TPloxaRSSChannel* channel = article.Channel())
                channelName = channel->Name;
        return BuildArticlePage(article, style, true, channelName);
    }
    case EItemKind::RadioStation:
    case EItemKind::TVStation:
        return BuildStationPage(item, style, true);
    case EItemKind::Site:
        return BuildSitePage(static_cast<TPloxaSite&>(item), style, true);
    case EItemKind::Book:
        return BuildBookPage(static_cast<TPloxaBook&>(item), style, true);
    case EItemKind::MediaFile:
        return BuildMediaFilePage(static_cast<TPloxaMediaFile&>(item), style, true);
    default:
        return {};
    }
}

void TDescriptionPresenter::RenderDescription()
{
    TPloxaCustomItem* item = Env.SelectedItem ? Env.SelectedItem() : nullptr;
    // Clearing Page with the view means the next selected item always loads, even if its markup
    // equals the last page.
    if (!item) {
        View.ClearPage();
        Page.clear();
        return;
    }
    if (item->Kind() == EItemKind::MediaFile) {
        // Its cover and lyrics arrive later: the page is always reloaded.
        Page.clear();
        if (Env.StartMediaSearches)
            Env.StartMediaSearches(item);
    }
    const QString markup = BuildPage(*item);
    // Identical markup skips ShowPage completely.
    if (markup == Page)
        return;
    QString base;
    // Only articles get a base, their channel's URL. OnLinkClick later expands relative links
    // against the view's base address.
    if (item->Kind() == EItemKind::RSSArticle)
        if (const TPloxaRSSChannel* channel = static_cast<TPloxaRSSArticle*>(item)->Channel())
            base = channel->Url;
    View.ShowPage(markup, base, BodyFont);
    Page = markup;
}

bool TDescriptionPresenter::OnLinkClick(const QString& address)
{
    // "#name" scrolls the view to the anchor "name" and is the only case that returns false.
    if (address.startsWith(u'#')) {
        View.scrollToAnchor(address.mid(1));
        return false;
    }
    if (!IsOwnLink(address)) {
        const QString target = ExpandAddress(address, View.BaseAddress());
        if (Env.OpenAddress && MayOpen(target))
            Env.OpenAddress(target);
        // Outside addresses count as handled even when MayOpen refuses them.
        return true;
    }
    // An internal link of kind None does nothing but still returns true.
    const TInternalLink link = ParseInternalLink(address);
    switch (link.Kind) {
    case EInternalLink::MoveToBookmark:
        PlayBookmark(link.Id, link.Index);
        break;
    case EInternalLink::DeleteBookmark:
        DeleteBookmark(link.Id, link.Index);
        break;
    case EInternalLink::DeleteCity:
        DeleteCity(link.Id);
        break;
    case EInternalLink::None:
        break;
    }
    return true;
}

void TDescriptionPresenter::OnLinkHover(const QString& address)
{
    if (Env.ShowStatus)
        Env.ShowStatus(HoverStatusText(address));
}

// Looks the id up in ItemRegistry's FeedArticleList. It returns null when there is no registry, no
// such id, or the item is not an article.
TPloxaRSSArticle* TDescriptionPresenter::FindArticle(int id) const
{
    if (!ItemRegistry)
        return nullptr;
    TPloxaCustomItem* item = ItemRegistry->FeedArticleList.FindById(id);
    return item && item->Kind() == EItemKind::RSSArticle ? static_cast<TPloxaRSSArticle*>(item) : nullptr;
}

void TDescriptionPresenter::PlayBookmark(int articleId, int index)
{
    TPloxaRSSArticle* article = FindArticle(articleId);
    if (!article)
        return;
    // index is a position in SortedBookmarks order. An index out of range does nothing; for
    // example, with two bookmarks, index 2 is ignored.
    const QList<TPloxaRSSMediaBookmark*> bookmarks = SortedBookmarks(*article);
    if (index < 0 || index >= bookmarks.size())
        return;
    const qint64 position = bookmarks[index]->Position;
    // The position is stored on the article first, so both branches below start from it.
    article->SetPlayPosition(position);
    // Without a way to move the playing stream, playing again resumes at the new position.
    if (Env.CurrentItem && Env.CurrentItem() == article && Env.MovePlayingTo) {
        Env.MovePlayingTo(position);
    } else if (Env.PlayItem) {
        Env.PlayItem(article);
    }
    if (Env.RepaintItems)
        Env.RepaintItems();
}

void TDescriptionPresenter::DeleteBookmark(int articleId, int index)
{
    TPloxaRSSArticle* article = FindArticle(articleId);
    if (!article)
        return;
    const QList<TPloxaRSSMediaBookmark*> bookmarks = SortedBookmarks(*article);
    if (index < 0 || index >= bookmarks.size())
        return;
    // Without an Ask callback, nothing is deleted.
    if (!Env.Ask || !Env.Ask(Translate(QStringLiteral("Are you sure you want to remove this bookmark?"))))
        return;
    TPloxaRSSMediaBookmark* bookmark = bookmarks[index];
    // The database row goes first. If that fails, the error is shown and the object is kept, so
    // memory and the database stay in step. Without a database, only the object is deleted.
    try {
        if (Env.Db)
            DeleteArticleBookmarkRow(*Env.Db, bookmark->Id);
    } catch (const std::exception& error) {
        if (Env.ShowStatus)
            Env.ShowStatus(QString::fromUtf8(error.what()));
        return;
    }
    // Leaves every list it is in, the article's children among them.
    delete bookmark;
    // When the last bookmark goes, the categories are redrawn. Restarting the render timer
    // rebuilds the description without the removed link.
    if (SortedBookmarks(*article).isEmpty() && Env.RenderCategories)
        Env.RenderCategories();
    if (Env.RenderTimer)
        Env.RenderTimer->start();
}

void TDescriptionPresenter::DeleteCity(int cityId)
{
    // As with bookmarks, a missing Ask callback means nothing is deleted. Only database rows are
    // removed here, and RenderWeather then redraws.
    if (!Env.Ask || !Env.Ask(Translate(QStringLiteral("Are you sure you want delete this city?"))))
        return;
    try {
        if (Env.Db)
            DeleteWeatherCityRows(*Env.Db, cityId);
    } catch (const std::exception& error) {
        if (Env.ShowStatus)
            Env.ShowStatus(QString::fromUtf8(error.what()));
        return;
    }
    if (Env.RenderWeather)
        Env.RenderWeather();
}

void TDescriptionPresenter::PreparePopupMenu(const QPoint& position)
{
    HoverLink = View.LinkAt(position);
    // The old hover values are reset first, so an image from an earlier click cannot stay under a
    // new one.
    HoverImageAddress.reset();
    HoverImageTitle.clear();
    if (const std::optional<THtmlImage> image = View.ImageAt(position)) {
        HoverImageAddress = image->Address;
        HoverImageTitle = image->Title;
    }
    ActCopyHTMLSmall->setEnabled(View.textCursor().hasSelection());
    ActCopyLinkSmall->setEnabled(!HoverLink.isEmpty());
    // Saving is offered only when ImageSaveOffer finds a source file, the same test SaveImageAs
    // makes again.
    ActSaveImageAs->setEnabled(
        HoverImageAddress &&
        !ImageSaveOffer(*HoverImageAddress, HoverImageTitle, Env.CacheFolder).Source.isEmpty());
    ActCopyImageLink->setEnabled(HoverImageAddress.has_value());
    ActViewImage->setEnabled(HoverImageAddress.has_value());
}

void TDescriptionPresenter::SaveImageAs()
{
    if (!HoverImageAddress || !Env.ChooseSaveFile)
        return;
    // The offer is computed again from the hover fields that PreparePopupMenu recorded when the
    // menu opened.
    const TImageSaveOffer offer = ImageSaveOffer(*HoverImageAddress, HoverImageTitle, Env.CacheFolder);
    if (offer.Source.isEmpty())
        return;
    const QString target = Env.ChooseSaveFile(offer.SuggestedName, offer.Filter, offer.DefaultExtension);
    // An existing file of that name is left as it is.
    SaveImageCopy(offer.Source, target);
}
