#pragma once
// A FictionBook 2 book (a row of ploxa_book joined with its author and sequence). Its file
// lives in the media folder as "<author> - <title> - <id>.fb2.zip"; parsing a downloaded book
// extracts its cover and reads its annotation and sequence.
#include "items/ploxacustomitem.h"

#include <atomic>
#include <functional>

// What parsing a book file yields; the parser extracts the book's binaries into the media
// folder and names the cover's extracted file.
struct TBookParseResult
{
    QString CoverImage; // file name inside the media folder; empty when the book has none
    QString Annotation; // "<p>" removed, "</p>" turned into line breaks
    bool HasSequence = false;
    QString SequenceName;
    int SequenceNumber = 1;
};

// The fields a parse fills, read together.
struct TBookDetails
{
    bool Parsed = false;
    int CoverState = 0;
    QString CoverImage;
    QString Annotation;
    QString SequenceName;
    int SequenceId = 0;
    int SequenceNumber = 0;
};

class TPloxaBook : public TPloxaCustomItem
{
public:
    TPloxaBook() : TPloxaCustomItem(EItemKind::Book) {}

    // Name, then ", #<number> <sequence>" when the book belongs to a sequence.
    QString GetDisplayName() const override;
    // Parses the downloaded book when it was not parsed yet or its cover file is missing;
    // errors are swallowed (the book stays as it was). Returns 0. Runs on the book loader.
    int LoadChildren(int mode) override;
    void LoadFromRow(const TRowSet& row) override;

    QString BookFileName() const;
    bool IsDownloaded() const;
    QString CoverFileName() const;
    bool HasCoverFile() const;
    QString DownloadProgressText() const;
    // Not parsed yet, or parsed with a cover whose file is gone.
    bool NeedsParsing() const;

    // Reads a book file into a parse result, extracting binaries into mediaFolder; raises on
    // a book it cannot read. The books subsystem installs it (the FB2 parser) at start;
    // until then books are left unparsed.
    using TParser = std::function<TBookParseResult(const QString& bookFile, const QString& mediaFolder)>;
    static void SetParser(TParser parser);

    // The parse fields below, read under the lock the parse writes them with: the book
    // loader parses a book that the lists already show.
    TBookDetails Details() const;

    QString AuthorName;
    int AuthorId = 0;
    // Parse fields: set from the row before the book is listed, then only by a parse on the
    // book loader's thread. Other threads read them through Details() (or the methods above).
    QString SequenceName;
    int SequenceId = 0;
    int SequenceNumber = 0;
    bool Parsed = false;
    // 0 not parsed yet, 1 a cover image was extracted, 2 parsed without cover.
    int CoverState = 0;
    QString CoverImage;
    QString Annotation;
    // Why the last download failed; empty when it did not. UI thread.
    QString DownloadError;
    std::atomic<bool> BookDownloading{false};
    std::atomic<bool> BookQueued{false};
    std::atomic<int> DownloadTotal{0};
    std::atomic<int> DownloadReceived{0};

private:
    // The parsing step: the installed parser on BookFileName.
    TBookParseResult ParseBookFile() const;
    // Stores a parse result in the fields and the row.
    void ApplyParseResult(const TBookParseResult& parsed);
};
