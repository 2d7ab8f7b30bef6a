// The HTML view with its image loader on a loopback server, and the presenter's page and
// link handling over a real database and item registry.
#include "items/ploxaobjects.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarssmediabookmark.h"
#include "net/downloadmanager.h"
#include "shell/description/descriptionpresenter.h"
#include "shell/description/htmlview.h"
#include "shell/description/imagesave.h"
#include "shell/description/pageimages.h"
#include "shellfixture.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"
#include "util/cachefiles.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <httplib.h>

#include <atomic>

namespace {
// Encodes a solid red image of the given size as PNG bytes in memory; at 40 by 30 it is told apart
// from the 16 by 16 placeholder the view shows while a download is pending.
QByteArray PngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves "/image.png" only once Release is set, so the page is seen with its placeholder
// first; "/fake.png" is an error page sent with status 200.
struct TImageServer
{
    TImageServer()
        : Png(PngBytes(40, 30)), Server(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) {
              server.Get("/image.png", [this](const httplib::Request&, httplib::Response& response) {
                  // The handler polls every 10 ms until Release is set, which keeps the download
                  // running; the Stopping check lets the server shut down if a test ends before it
                  // releases the image.
                  while (!Release && !Server.Stopping())
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  response.set_content(Png.toStdString(), "image/png");
              });
              // The body is HTML labelled image/png, so only decoding its content can show it is
              // no image.
              server.Get("/fake.png", [](const httplib::Request&, httplib::Response& response) {
                  response.set_content("<html>not found</html>", "image/png");
              });
          })
    {
    }
    QByteArray Png;
    std::atomic<bool> Release{false};
    // Because the server is declared after Png and Release, it is built after them and destroyed
    // before them, so its handlers never read a member that is not alive.
    TTestHttpServer Server;
};

// Looks the image up under the name as written in the page's src, not under the resolved address;
// a missing image gives a null image's size.
QSize ResourceSize(THtmlView& view, const QString& name)
{
    return view.document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size();
}

// Asking for the document size lays the document out, and grab paints the view; together they make
// the document request its image resources before the test checks them.
void LayOut(THtmlView& view)
{
    view.document()->documentLayout()->documentSize();
    view.grab();
}
} // namespace

TEST(DescriptionView, PendingImageArrivesLaterAndOnlyRealImagesAreCached)
{
    QTemporaryDir dir;
    const QString cache = dir.path() + QStringLiteral("/cache/");
    QDir().mkpath(cache);
    QDir().mkpath(dir.path() + QStringLiteral("/temp"));
    TImageServer images;
    // Downloads go through a temp folder inside the temporary directory, while finished images are
    // kept in the separate cache folder handed to the loader.
    TDownloadManager manager(dir.path() + QStringLiteral("/temp/"));
    manager.SetSyncCallbacks(true);
    manager.Resume();
    TPageImages loader(manager, cache);
    THtmlView view;
    view.resize(500, 400);
    view.show();
    loader.Serve(view);

    // The page holds a relative image, an absolute one and a script, with text on both sides; the
    // "After" check shows that the content past the images and the script still reaches the view.
    const QString page =
        QStringLiteral("<p>Before</p><img src=\"/image.png\"><img src=\"%1\"><script>x()</script>"
                       "<p>After</p>")
            .arg(images.Server.Url(QStringLiteral("/fake.png")));
    // The base address is a feed on the same server, so "/image.png" resolves to the server's own
    // "/image.png", which is the address the pending list is checked for below.
    view.ShowPage(page, images.Server.Url(QStringLiteral("/feeds/rss.xml")), QFont());
    LayOut(view);
    const QString address = images.Server.Url(QStringLiteral("/image.png"));
    const QString fake = images.Server.Url(QStringLiteral("/fake.png"));
    EXPECT_TRUE(view.toPlainText().contains(QLatin1String("After")));
    EXPECT_TRUE(view.PendingImages().contains(address));
    EXPECT_EQ(ResourceSize(view, QStringLiteral("/image.png")), QSize(16, 16)); // the placeholder

    // The error page finishes; it never enters the cache and its placeholder stays.
    ASSERT_TRUE(WaitFor(
        [&] { return images.Server.RequestsTo("/fake.png").size() == 1 && manager.RunningCount() == 1; },
        20000));
    // Until now exactly one download runs, the held "/image.png", and setting Release lets it
    // finish. Delivered images reach the view only when DrainDeliveries is called, so a 20 ms
    // timer calls it while the test waits.
    images.Release = true;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { loader.DrainDeliveries(); });
    tick.start(20);
    ASSERT_TRUE(WaitFor([&] { return !view.PendingImages().contains(address); }, 20000));
    LayOut(view);
    EXPECT_EQ(ResourceSize(view, QStringLiteral("/image.png")), QSize(40, 30));
    // The decoded image is written into the cache under the name CacheFileName derives from its
    // full address.
    EXPECT_TRUE(QFile::exists(CacheFileName(address, cache)));
    // Waiting for the manager to go idle makes sure the error page has been fully handled before
    // the test checks that nothing was cached for it.
    ASSERT_TRUE(WaitFor([&] { return manager.Idle(); }, 20000));
    EXPECT_FALSE(QFile::exists(CacheFileName(fake, cache)));
    EXPECT_TRUE(view.PendingImages().contains(fake));

    // Loaded again, the image comes from the cache without another download.
    view.ShowPage(page, images.Server.Url(QStringLiteral("/feeds/rss.xml")), QFont());
    // With the image now cached, showing the same page resolves it without a request, and the
    // server still counts one request to "/image.png".
    LayOut(view);
    EXPECT_FALSE(view.PendingImages().contains(address));
    EXPECT_EQ(ResourceSize(view, QStringLiteral("/image.png")), QSize(40, 30));
    EXPECT_EQ(images.Server.RequestsTo("/image.png").size(), 1);

    // The pop-up menu's hit test finds the image under the mouse with its full address.
    QPoint imagePoint;
    // Walks every fragment of every block to find the image named "/image.png". It then aims 10
    // pixels right of the cursor rectangle's left edge and 5 pixels above its bottom, and the hit
    // test below finds the image at that point.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat() &&
                it.fragment().charFormat().toImageFormat().name() == QLatin1String("/image.png")) {
                QTextCursor cursor(view.document());
                cursor.setPosition(it.fragment().position());
                const QRect rect = view.cursorRect(cursor);
                imagePoint = QPoint(rect.left() + 10, rect.bottom() - 5);
            }
    const std::optional<THtmlImage> hit = view.ImageAt(imagePoint);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->Address, address);
    // The top-left corner lies over the first paragraph, where no image is found.
    EXPECT_FALSE(view.ImageAt(QPoint(5, 5)).has_value());

    // The cached copy is what "Save Image As..." offers; it never replaces an existing file.
    const TImageSaveOffer offer = ImageSaveOffer(address, QString(), cache);
    // With an empty second argument, the suggested name is the last segment of the address,
    // "image.png".
    EXPECT_EQ(offer.SuggestedName, QStringLiteral("image.png"));
    const QString target = dir.path() + QStringLiteral("/saved.png");
    EXPECT_TRUE(SaveImageCopy(offer.Source, target));
    EXPECT_FALSE(SaveImageCopy(offer.Source, target));
    // The error page was never cached, so no source is offered for it.
    EXPECT_TRUE(ImageSaveOffer(fake, QString(), cache).Source.isEmpty());
    // The manager is stopped before the view, loader, server and directory are destroyed at the
    // end of the scope.
    manager.Stop();
}

// Builds one audio article, id 501, with two bookmarks added at positions 500 and then 100, so
// insertion order is the reverse of position order and the tests below can tell the two orders
// apart. Each bookmark's Id equals its position.
class DescriptionPresenterTest : public ShellDataTest
{
protected:
    DescriptionPresenterTest()
    {
        Article = new TPloxaRSSArticle();
        Article->Id = 501;
        Article->Name = QStringLiteral("Episode");
        Article->MediaType = QStringLiteral("audio/mpeg");
        Article->MediaUrl = QStringLiteral("http://a.org/e.mp3");
        Article->FileName = Home.Path() + QStringLiteral("e.mp3");
        Registry->FeedArticleList.Add(Article);
        for (qint64 position : {500, 100}) {
            auto* bookmark = new TPloxaRSSMediaBookmark();
            bookmark->Id = int(position);
            bookmark->Position = position;
            bookmark->BookmarkText = QStringLiteral("at %1").arg(position);
            Article->Children.Add(bookmark);
        }
        // The test home serves as both the download folder and the image cache for the presenter's
        // loader.
        Manager = std::make_unique<TDownloadManager>(Home.Path());
        Loader = std::make_unique<TPageImages>(*Manager, Home.Path());
        TDescriptionPresenter::TEnvironment env;
        env.Db = Db.get();
        env.CacheFolder = Home.Path();
        env.RenderTimer = &RenderTimer;
        // Each callback records what the presenter asked for. The selection comes from Selected,
        // and Ask counts its questions and returns Answer, so a test chooses the user's reply.
        // Played items and opened addresses are kept for the checks.
        env.SelectedItem = [this] { return Selected; };
        env.WorkMode = [] { return EWorkMode::Feeds; };
        env.Ask = [this](const QString&) {
            ++Questions;
            return Answer;
        };
        env.PlayItem = [this](TPloxaCustomItem* item) { Played = item; };
        env.OpenAddress = [this](const QString& address) { Opened << address; };
        // The presenter is declared after View, Manager and Loader, so it is destroyed before the
        // objects it was given.
        Presenter = std::make_unique<TDescriptionPresenter>(View, *Loader, std::move(env));
    }

    int BookmarkCount() const { return Article->Children.Count(); }

    THtmlView View;
    TPloxaRSSArticle* Article = nullptr;
    std::unique_ptr<TDownloadManager> Manager;
    std::unique_ptr<TPageImages> Loader;
    std::unique_ptr<TDescriptionPresenter> Presenter;
    QTimer RenderTimer;
    TPloxaCustomItem* Selected = nullptr;
    TPloxaCustomItem* Played = nullptr;
    QStringList Opened;
    bool Answer = false;
    int Questions = 0;
};

TEST_F(DescriptionPresenterTest, SamePageIsNotReloadedAndNoSelectionClears)
{
    Selected = Article;
    Presenter->RenderDescription();
    // The page carries a delete link for each bookmark, addressed by article id and index; index 1
    // exists because there are two bookmarks.
    ASSERT_TRUE(Presenter->LastPage().contains(QLatin1String("internal://delete_bookmark(501,1)")));
    // The marker is appended outside the presenter; if it survives the second render, the
    // unchanged page was not set again.
    View.append(QStringLiteral("MARK"));
    Presenter->RenderDescription();
    EXPECT_TRUE(View.toPlainText().contains(QLatin1String("MARK")));
    Selected = nullptr;
    // With no selection, both the stored page and the view are emptied.
    Presenter->RenderDescription();
    EXPECT_TRUE(Presenter->LastPage().isEmpty());
    EXPECT_TRUE(View.toPlainText().isEmpty());
}

TEST_F(DescriptionPresenterTest, BookmarkLinksPlayAndDeleteOnlyWhatExists)
{
    // Index 0 is the earliest bookmark.
    EXPECT_TRUE(Presenter->OnLinkClick(QStringLiteral("internal://move_to_bookmark(501,0)")));
    // The bookmark at 100 was added second, yet index 0 reaches it, so indexes count by position
    // and not by insertion.
    EXPECT_EQ(Played, Article);
    EXPECT_EQ(Article->GetPlayPosition(), 100);

    Played = nullptr;
    // An index past the two bookmarks, or an unknown article id, is still reported as handled, but
    // it plays nothing, asks nothing and deletes nothing.
    for (const char* link : {"internal://move_to_bookmark(501,2)", "internal://move_to_bookmark(999,0)",
                             "internal://delete_bookmark(501,5)", "internal://delete_bookmark(999,0)"})
        EXPECT_TRUE(Presenter->OnLinkClick(QLatin1String(link)));
    EXPECT_EQ(Played, nullptr);
    EXPECT_EQ(Questions, 0);
    EXPECT_EQ(BookmarkCount(), 2);

    Answer = false;
    // A refused confirmation leaves both bookmarks in place and starts no re-render.
    Presenter->OnLinkClick(QStringLiteral("internal://delete_bookmark(501,1)"));
    EXPECT_EQ(Questions, 1);
    EXPECT_EQ(BookmarkCount(), 2);
    EXPECT_FALSE(RenderTimer.isActive());

    Answer = true;
    // By position, index 1 is the bookmark at 500, so the one at 100 remains; the render timer is
    // started to redraw the page.
    Presenter->OnLinkClick(QStringLiteral("internal://delete_bookmark(501,1)"));
    ASSERT_EQ(BookmarkCount(), 1);
    EXPECT_EQ(static_cast<TPloxaRSSMediaBookmark*>(Article->Children.GetAt(0))->Position, 100);
    EXPECT_TRUE(RenderTimer.isActive());
}

TEST_F(DescriptionPresenterTest, OuterLinksOpenOnlyWebAndMailAddresses)
{
    Selected = Article;
    Presenter->RenderDescription();
    // The presenter does not handle a bare fragment link and returns false for it.
    EXPECT_FALSE(Presenter->OnLinkClick(QStringLiteral("#bookmarks")));
    // All four links are reported as handled, but only the http and mailto addresses reach
    // OpenAddress; the file and smb ones are dropped.
    for (const char* link : {"http://a.org/x", "mailto:a@b.org", "file:///usr/bin/xterm", "smb://host/share"})
        EXPECT_TRUE(Presenter->OnLinkClick(QLatin1String(link)));
    EXPECT_EQ(Opened, QStringList({QStringLiteral("http://a.org/x"), QStringLiteral("mailto:a@b.org")}));
}
