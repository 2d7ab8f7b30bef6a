#pragma once
// The books mode: finding books on the library site, downloading and cancelling them, saving
// copies, reading them, and deleting books and authors. UI thread.
#include "shell/common/shellfeature.h"

#include <QList>
#include <QPointer>

#include <map>
#include <memory>
#include <thread>

struct TBookDesc;
struct TShellContext;
struct TReaderLook;
class TBookDownloads;
class TFB2Document;
class TFrmFB2Viewer;
class TPloxaBook;
class TPloxaCustomItem;

class TBooksController : public TShellFeature
{
    Q_OBJECT
public:
    TBooksController(const TShellContext& context, QObject* parent);
    ~TBooksController() override;

    void RegisterCommands(TShellActions& actions) override;
    void OnDetailsLoaded(TPloxaCustomItem* item) override;
    void ReleaseItem(TPloxaCustomItem* item) override;
    void Shutdown() override;
    // A FictionBook file from the command line opens in a reader.
    bool Open(const TOpenArgument& argument) override;

    void ActSearchBookExecute();
    void ActDownloadBookExecute();
    void ActDownloadBookFolderExecute();
    void ActCancelDownloadBookExecute();
    void ActCancelDownloadBookFolderExecute();
    void ActSaveBookToExecute();
    void ActReadBookExecute();
    void ActDeleteBookExecute();
    void ActDeleteBookFolderExecute();

    // Files the chosen hits and shows their authors (what the locator's Download does).
    void FileHits(const QList<TBookDesc>& hits);
    // Copies each book that is on disk into folder as "<author> - <title>.fb2.zip"; returns
    // the number copied.
    int SaveBooksTo(const QList<TPloxaBook*>& books, const QString& folder);
    // Parses the book off the UI thread, then opens a reader for it; a book that cannot be
    // read is reported through ShowError. Several books may load at once.
    void ReadBookFile(const QString& bookFile);
    TBookDownloads& Downloads() { return *BookDownloads; }

private:
    QList<TPloxaBook*> SelectedBooks() const;
    QList<TPloxaBook*> BooksOfSelectedAuthors() const;
    void BookChanged();
    void DeleteAuthorsLeftEmpty();
    void BookParsed(quint64 parse, const QString& bookFile, const std::shared_ptr<TFB2Document>& document,
                    const QString& error);
    TReaderLook ReaderLook() const;

    const TShellContext& Ctx;
    std::unique_ptr<TBookDownloads> BookDownloads;
    // Open readers, closed with the main window.
    QList<QPointer<TFrmFB2Viewer>> Readers;
    // Books being parsed for a reader, by number; joined when their result arrives, or when
    // this controller goes (and the result with it).
    std::map<quint64, std::thread> ParseThreads;
    quint64 LastParse = 0;
};
