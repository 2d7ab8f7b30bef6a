/*
 * Runs the books mode. Command handlers act on the selected books or on every book of the selected
 * authors and pass downloads and cancels to TBookDownloads, whose BookChanged signal repaints the
 * lists and updates the actions. Reading parses the book on its own std::thread, keyed by a
 * growing number in ParseThreads; the result is posted back to the UI thread, where that thread is
 * joined and a reader window opens. Open readers are held by QPointer so closed ones drop out, and
 * Shutdown closes the rest and cancels all downloads.
 */
#include "shell/books/bookscontroller.h"

#include "books/bookdownloads.h"
#include "books/bookfiling.h"
#include "books/booksearchpages.h"
#include "books/booksite.h"
#include "books/fb2bookformaterror.h"
#include "books/fb2document.h"
#include "items/categorysetup.h"
#include "items/favorites.h"
#include "items/itemkind.h"
#include "items/ploxabook.h"
#include "items/ploxaobjects.h"
#include "platform/uihandover.h"
#include "shell/books/frmbooksearch.h"
#include "shell/books/frmfb2viewer.h"
#include "shell/common/backgroundworkers.h"
#include "shell/common/folderlayout.h"
#include "shell/common/foreachselected.h"
#include "shell/common/inifile.h"
#include "shell/common/itemdeleter.h"
#include "shell/common/loaderbridge.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/lists/navigator.h"
#include "storage/bookrows.h"
#include "storage/datamanager.h"
#include "util/openargument.h"
#include "util/textutils.h"
#include "util/translate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace {
// Keeps only book items, skipping null entries and items of any other kind.
QList<TPloxaBook*> BooksIn(const QList<TPloxaCustomItem*>& items)
{
    QList<TPloxaBook*> books;
    for (TPloxaCustomItem* item : items)
        if (item && item->Kind() == EItemKind::Book)
            books.append(static_cast<TPloxaBook*>(item));
    return books;
}

// Collects the selected items through ForEachSelected; the callback's return value is nullptr
// every time.
QList<TPloxaCustomItem*> ItemsOf(const TListSelection& selection)
{
    QList<TPloxaCustomItem*> items;
    ForEachSelected(selection, nullptr, [&](TPloxaCustomItem* item) {
        items.append(item);
        return nullptr;
    });
    return items;
}
} // namespace

TBooksController::TBooksController(const TShellContext& context, QObject* parent)
    : TShellFeature(parent), Ctx(context),
      BookDownloads(
          std::make_unique<TBookDownloads>(*context.Workers.BookDownloadManager, [this](TPloxaBook* book) {
              // TBookDownloads calls this with a book to have it loaded in full by the book
              // loader.
              Ctx.Loaders.Enqueue(*Ctx.Workers.BookLoader, book, LoadMode::Everything);
          }))
{
    connect(BookDownloads.get(), &TBookDownloads::BookChanged, this, &TBooksController::BookChanged);
}

// Joins every parse thread still running, since each one captures this controller and posts its
// result to BookParsed.
TBooksController::~TBooksController()
{
    for (auto& [parse, thread] : ParseThreads)
        thread.join();
}

void TBooksController::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActSearchBook, [this] { ActSearchBookExecute(); });
    actions.SetHandler(ECommand::ActDownloadBook, [this] { ActDownloadBookExecute(); });
    actions.SetHandler(ECommand::ActDownloadBookFolder, [this] { ActDownloadBookFolderExecute(); });
    actions.SetHandler(ECommand::ActCancelDownloadBook, [this] { ActCancelDownloadBookExecute(); });
    actions.SetHandler(ECommand::ActCancelDownloadBookFolder,
                       [this] { ActCancelDownloadBookFolderExecute(); });
    actions.SetHandler(ECommand::ActSaveBookTo, [this] { ActSaveBookToExecute(); });
    actions.SetHandler(ECommand::ActReadBook, [this] { ActReadBookExecute(); });
    actions.SetHandler(ECommand::ActDeleteBook, [this] { ActDeleteBookExecute(); });
    actions.SetHandler(ECommand::ActDeleteBookFolder, [this] { ActDeleteBookFolderExecute(); });
}

void TBooksController::OnDetailsLoaded(TPloxaCustomItem* item)
{
    if (!item)
        return;
    if (item->Kind() == EItemKind::BookAuthor) {
        // Books downloaded in an earlier run but never parsed (or whose cover went) get parsed now.
        for (TPloxaBook* book : BooksIn(item->Children.Snapshot()))
            if (book->IsDownloaded() && book->NeedsParsing())
                Ctx.Loaders.Enqueue(*Ctx.Workers.BookLoader, book, LoadMode::Everything);
    } else if (item->Kind() == EItemKind::Book && Ctx.Nav.WorkMode() == EWorkMode::Books) {
        // A book's details changed while books are shown, so the item rows are repainted.
        Ctx.Nav.RepaintItems();
    }
}

void TBooksController::ReleaseItem(TPloxaCustomItem* item)
{
    // A book being released has any download of it cancelled through BookDownloads; other kinds
    // are ignored.
    if (item && item->Kind() == EItemKind::Book)
        BookDownloads->Cancel(static_cast<TPloxaBook*>(item));
}

void TBooksController::Shutdown()
{
    for (const QPointer<TFrmFB2Viewer>& reader : Readers)
        if (reader)
            reader->close();
    Readers.clear();
    Ctx.Workers.BookSearchDownloadManager->CancelAll(true);
    // Their events lead to BookDownloads, which goes with this controller.
    Ctx.Workers.BookDownloadManager->CancelAll(true);
}

bool TBooksController::Open(const TOpenArgument& argument)
{
    if (argument.Kind != EOpenKind::Book)
        return false;
    // Only book arguments are handled here; any other kind returns false untouched.
    ReadBookFile(argument.Target);
    return true;
}

void TBooksController::BookChanged()
{
    // Lists are repainted only while the books mode is shown; actions are updated in every mode.
    if (Ctx.Nav.WorkMode() == EWorkMode::Books) {
        Ctx.Nav.RepaintItems();
        Ctx.Nav.RepaintCategories();
    }
    Ctx.UpdateActions();
}

QList<TPloxaBook*> TBooksController::SelectedBooks() const
{
    return BooksIn(ItemsOf(Ctx.Nav.ItemSelection()));
}

QList<TPloxaBook*> TBooksController::BooksOfSelectedAuthors() const
{
    QList<TPloxaBook*> books;
    // The Recent category is skipped, so its books are never downloaded or cancelled through it.
    for (TPloxaCustomItem* author : ItemsOf(Ctx.Nav.CategorySelection()))
        if (author && author->Kind() == EItemKind::BookAuthor && author->Id != RecentCategoryId)
            books += BooksIn(author->Children.Snapshot());
    return books;
}

void TBooksController::ActSearchBookExecute()
{
    TFrmBookSearch dialog(*Ctx.Workers.BookSearchDownloadManager, BookSiteRoot(), &Ctx.Window);
    dialog.Searched = [this](const QString& query) {
        if (Ctx.TrackUsage)
            Ctx.TrackUsage(QStringLiteral("search_book"), query);
    };
    // The dialog is modal; the lists stay disabled while it runs and are enabled again before the
    // hits are filed.
    Ctx.Nav.SetListsEnabled(false);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    Ctx.Nav.SetListsEnabled(true);
    if (accepted)
        FileHits(dialog.CheckedBooks());
}

void TBooksController::FileHits(const QList<TBookDesc>& hits)
{
    if (hits.isEmpty())
        return;
    QList<int> authorIds;
    // If filing throws, the error is shown and authorIds stays empty, so only the category render
    // request and the action update run below.
    try {
        authorIds = FileBookHits(Ctx.Db, hits);
    } catch (const std::exception& error) {
        Ctx.ShowError(QString::fromUtf8(error.what()));
    }
    TPloxaObjects& registry = RequireRegistry();
    for (int id : authorIds) {
        TPloxaCustomItem* author = registry.BookAuthorList.FindById(id);
        // An author new to the database is not in the registry yet; LoadBookAuthors reads it and
        // the lookup runs again, and an author still missing is skipped.
        if (!author) {
            LoadBookAuthors(id);
            author = registry.BookAuthorList.FindById(id);
        }
        if (author)
            Ctx.Loaders.Enqueue(*Ctx.Workers.BookLoader, author, LoadMode::Everything);
    }
    if (Ctx.Nav.WorkMode() == EWorkMode::Books)
        Ctx.Nav.RequestRenderCategories();
    Ctx.UpdateActions();
}

void TBooksController::ActDownloadBookExecute()
{
    for (TPloxaBook* book : SelectedBooks())
        BookDownloads->Download(book);
    Ctx.UpdateActions();
}

void TBooksController::ActDownloadBookFolderExecute()
{
    for (TPloxaBook* book : BooksOfSelectedAuthors())
        BookDownloads->Download(book);
    Ctx.UpdateActions();
}

void TBooksController::ActCancelDownloadBookExecute()
{
    for (TPloxaBook* book : SelectedBooks())
        BookDownloads->Cancel(book);
    Ctx.UpdateActions();
}

void TBooksController::ActCancelDownloadBookFolderExecute()
{
    for (TPloxaBook* book : BooksOfSelectedAuthors())
        BookDownloads->Cancel(book);
    Ctx.UpdateActions();
}

int TBooksController::SaveBooksTo(const QList<TPloxaBook*>& books, const QString& folder)
{
    int copied = 0;
    for (TPloxaBook* book : books) {
        // Books not on disk are skipped and not counted, so three selected books with one
        // downloaded return at most 1.
        if (!book->IsDownloaded())
            continue;
        const QString target =
            QDir(folder).filePath(CleanFileName(book->AuthorName + QStringLiteral(" - ") + book->Name) +
                                  QStringLiteral(".fb2.zip"));
        // An existing file of that name is removed first, because QFile::copy does not overwrite.
        QFile::remove(target);
        if (QFile::copy(book->BookFileName(), target))
            ++copied;
        else
            Ctx.ShowError(Translate(QStringLiteral("Cannot write %s")).replace(QStringLiteral("%s"), target));
    }
    return copied;
}

void TBooksController::ActSaveBookToExecute()
{
    // The last chosen folder starts the dialog and is stored again after a choice; a cancelled
    // dialog returns an empty folder and nothing is stored or copied.
    const QString start = Ctx.Ini.ReadString(QStringLiteral("General"), QStringLiteral("LastSaveBookFolder"));
    const QString folder = QFileDialog::getExistingDirectory(
        &Ctx.Window, Translate(QStringLiteral("Please select folder")), start);
    if (folder.isEmpty())
        return;
    Ctx.Ini.WriteString(QStringLiteral("General"), QStringLiteral("LastSaveBookFolder"), folder);
    SaveBooksTo(SelectedBooks(), folder);
}

TReaderLook TBooksController::ReaderLook() const
{
    TReaderLook look;
    // Each font keeps TReaderLook's own value as the fallback when the config holds none.
    look.TitleFont = Ctx.Db.GetConfigStr(QStringLiteral("desc_title_font_name"), look.TitleFont);
    look.BodyFont = Ctx.Db.GetConfigStr(QStringLiteral("desc_body_font_name"), look.BodyFont);
    return look;
}

void TBooksController::ReadBookFile(const QString& bookFile)
{
    // Each request gets a new number, so several parses can run at once and each result finds its
    // own thread.
    const quint64 parse = ++LastParse;
    const QString extractFolder = Ctx.Folders.CacheFolder;
    // The busy cursor is pushed once per request and restored once per result in BookParsed, so
    // overlapping reads stack.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The thread gets copies of the file name and cache folder and does nothing but parse until it
    // posts back.
    ParseThreads.emplace(parse, std::thread([this, parse, bookFile, extractFolder] {
                             std::shared_ptr<TFB2Document> document;
                             QString error;
                             try {
                                 document = ParseBookForReader(extractFolder, bookFile);
                             } catch (const std::exception& failure) {
                                 error = QString::fromUtf8(failure.what());
                             } catch (...) {
                                 // Exceptions not derived from std::exception get the generic
                                 // wrong-format message.
                                 error = Translate(QStringLiteral("Wrong book format"));
                             }
                             // The result goes to the UI thread; the thread object itself is
                             // joined there.
                             PostToUiThread(this, [=, this] { BookParsed(parse, bookFile, document, error); });
                         }));
}

void TBooksController::BookParsed(quint64 parse, const QString& bookFile,
                                  const std::shared_ptr<TFB2Document>& document, const QString& error)
{
    // The thread has posted its result and is ending, so the join returns soon; erasing the entry
    // keeps the destructor from joining it again.
    if (auto thread = ParseThreads.find(parse); thread != ParseThreads.end()) {
        thread->second.join();
        ParseThreads.erase(thread);
    }
    QApplication::restoreOverrideCursor();
    // A null document means parsing failed and error holds the message.
    if (!document) {
        Ctx.ShowError(error);
        return;
    }
    // Readers closed since then are null QPointers now; they are dropped before the new reader is
    // added.
    Readers.removeAll(nullptr);
    Readers.append(OpenParsedBookReader(Ctx.Folders.CacheFolder, bookFile, *document, Ctx.Ini, ReaderLook()));
}

void TBooksController::ActReadBookExecute()
{
    TPloxaCustomItem* item = Ctx.Nav.SelectedItem();
    // Only a selected book that is already downloaded can be read; otherwise nothing happens.
    if (!item || item->Kind() != EItemKind::Book)
        return;
    auto* book = static_cast<TPloxaBook*>(item);
    if (!book->IsDownloaded())
        return;
    // The book goes into Recent before parsing starts, even if parsing later fails.
    AddToRecent(book);
    ReadBookFile(book->BookFileName());
}

void TBooksController::ActDeleteBookExecute()
{
    // Authors left without books are removed only when the deletion went ahead.
    if (Ctx.Deleter.DeleteSelection(
            QStringLiteral(UI_TEXT("Are you sure you want to remove selected books?")),
            Ctx.Nav.ItemSelection()))
        DeleteAuthorsLeftEmpty();
    Ctx.UpdateActions();
}

void TBooksController::ActDeleteBookFolderExecute()
{
    if (Ctx.Deleter.DeleteSelection(
            QStringLiteral(UI_TEXT("Are you sure you want to remove selected authors?")),
            Ctx.Nav.CategorySelection()))
        Ctx.UpdateActions();
}

void TBooksController::DeleteAuthorsLeftEmpty()
{
    QList<int> ids;
    try {
        // Empty authors are deleted in the database first; on error nothing in memory is touched.
        ids = DeleteAuthorsWithoutBooks(Ctx.Db);
    } catch (const std::exception& error) {
        Ctx.ShowError(QString::fromUtf8(error.what()));
        return;
    }
    TPloxaObjects& registry = RequireRegistry();
    for (int id : ids) {
        TPloxaCustomItem* author = registry.BookAuthorList.FindById(id);
        // Authors not loaded in memory need no release, and the Recent category is always kept.
        if (!author || author->Id == RecentCategoryId)
            continue;
        // Release runs before delete so the deleter can drop its references to the author first.
        Ctx.Deleter.Release(author);
        delete author;
    }
    // Categories are rendered again only when some author went and the books mode is shown.
    if (!ids.isEmpty() && Ctx.Nav.WorkMode() == EWorkMode::Books)
        Ctx.Nav.RequestRenderCategories();
}
