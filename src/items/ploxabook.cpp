/*
 * Implements a book's row loading, file names and parsing. LoadChildren checks NeedsParsing, runs
 * the installed parser through ParseBookFile, and ApplyParseResult then writes the row first and
 * the parse fields second under DetailsMutex. Readers on other threads copy those fields through
 * Details. The parser is one process-wide function, replaced under ParserMutex and copied out
 * before use.
 */
#include "items/ploxabook.h"

#include "items/itemslog.h"

#include "items/ploxaobjects.h"
#include "storage/datamanager.h"
#include "util/textutils.h"

#include <QFileInfo>

#include <mutex>
#include <stdexcept>

namespace {
// This lock guards only the installed parser, not any book.
std::mutex ParserMutex;
// Guards the parse fields of every book once it is listed; a parse is rare and brief.
std::mutex DetailsMutex;
TPloxaBook::TParser& InstalledParser()
{
    // The function-local static is built on first use and stays empty until SetParser installs
    // one.
    static TPloxaBook::TParser parser;
    return parser;
}
} // namespace

void TPloxaBook::SetParser(TParser parser)
{
    std::lock_guard guard(ParserMutex);
    InstalledParser() = std::move(parser);
}

TBookDetails TPloxaBook::Details() const
{
    std::lock_guard guard(DetailsMutex);
    // All parse fields are copied in one lock round, so a reader never mixes the cover of one
    // parse with the annotation of another.
    return {Parsed, CoverState, CoverImage, Annotation, SequenceName, SequenceId, SequenceNumber};
}

QString TPloxaBook::GetDisplayName() const
{
    const TBookDetails details = Details();
    // For example, name "Dune", sequence "Saga" and number 2 give "Dune, #2 Saga".
    if (details.SequenceName.isEmpty())
        return Name;
    return Name + QStringLiteral(", #") + QString::number(details.SequenceNumber) + QLatin1Char(' ') +
           details.SequenceName;
}

void TPloxaBook::LoadFromRow(const TRowSet& row)
{
    // The base is loaded first: it resets the icon state and reads the id.
    TPloxaCustomItem::LoadFromRow(row);
    AuthorName = row.FieldStr("author_name");
    AuthorId = row.FieldInt("author_id");
    SequenceName = row.FieldStr("sequence_name");
    SequenceId = row.FieldInt("sequence_id");
    SequenceNumber = row.FieldInt("sequence");
    Name = row.FieldStr("name");
    Url = row.FieldStr("url");
    // Any is_parsed value other than 1 counts as unparsed.
    Parsed = row.FieldInt("is_parsed") == 1;
    CoverState = row.FieldInt("is_cover_image");
    CoverImage = row.FieldStr("cover_image");
    Annotation = row.FieldStr("annotation");
}

QString TPloxaBook::BookFileName() const
{
    // For example, author "A", title "B" and id 7 give the media folder followed by
    // CleanFileName("A - B"), then " - 7.fb2.zip".
    return RequireRegistry().MediaFolder() + CleanFileName(AuthorName + QStringLiteral(" - ") + Name) +
           QStringLiteral(" - ") + QString::number(Id) + QStringLiteral(".fb2.zip");
}

bool TPloxaBook::IsDownloaded() const
{
    return QFileInfo::exists(BookFileName());
}

QString TPloxaBook::CoverFileName() const
{
    return RequireRegistry().MediaFolder() + Details().CoverImage;
}

bool TPloxaBook::HasCoverFile() const
{
    // Without a cover image the name is the media folder itself, which is no cover.
    const QString image = Details().CoverImage;
    return !image.isEmpty() && QFileInfo(RequireRegistry().MediaFolder() + image).isFile();
}

QString TPloxaBook::DownloadProgressText() const
{
    // With no positive total only the received size is shown; otherwise the text reads "received /
    // total".
    if (DownloadTotal < 1)
        return FormatSize(double(DownloadReceived));
    return QStringLiteral("%1 / %2").arg(FormatSize(double(DownloadReceived)),
                                         FormatSize(double(DownloadTotal)));
}

bool TPloxaBook::NeedsParsing() const
{
    const int coverState = Details().CoverState;
    // State 2 (parsed without a cover) never parses again; state 1 does so only when the extracted
    // cover file has gone.
    return coverState == 0 || (coverState == 1 && !HasCoverFile());
}

TBookParseResult TPloxaBook::ParseBookFile() const
{
    // The parser is copied out so the parse runs without holding ParserMutex, and a concurrent
    // SetParser cannot swap it midway.
    TParser parser;
    {
        std::lock_guard guard(ParserMutex);
        parser = InstalledParser();
    }
    // This throws so the catch in LoadChildren logs it and leaves the book unparsed.
    if (!parser)
        throw std::runtime_error("No book parser is installed");
    return parser(BookFileName(), RequireRegistry().MediaFolder());
}

void TPloxaBook::ApplyParseResult(const TBookParseResult& parsed)
{
    // When the file has no sequence, the book keeps its current sequence values.
    int sequenceId = SequenceId;
    int sequenceNumber = SequenceNumber;
    QString sequenceName = SequenceName;
    if (parsed.HasSequence) {
        sequenceNumber = parsed.SequenceNumber;
        sequenceName = parsed.SequenceName;
        // A sequence name read from the file is turned into its row id before the UPDATE stores
        // it.
        sequenceId = Db().GetOrAddBookSequence(sequenceName);
    }
    // The cover state is 1 when the parser named a cover file and 2 when it named none.
    const int coverState = parsed.CoverImage.isEmpty() ? 2 : 1;
    Db().Exec(QStringLiteral("UPDATE ploxa_book SET is_parsed = 1, is_cover_image = ?, cover_image = ?, "
                             "annotation = ?, sequence_id = ?, sequence = ? WHERE id = ?"),
              {coverState, parsed.CoverImage, parsed.Annotation, sequenceId, sequenceNumber, Id});
    // The fields change only once the row holds them, so a failure leaves the book as it was.
    std::lock_guard guard(DetailsMutex);
    CoverImage = parsed.CoverImage;
    CoverState = coverState;
    Parsed = true;
    Annotation = parsed.Annotation;
    SequenceId = sequenceId;
    SequenceNumber = sequenceNumber;
    SequenceName = sequenceName;
}

int TPloxaBook::LoadChildren(int)
{
    if (!NeedsParsing())
        return 0;
    // A failed parse or a failed UPDATE leaves the fields untouched, because ApplyParseResult sets
    // them only after the row is written.
    try {
        ApplyParseResult(ParseBookFile());
    } catch (const std::exception& error) {
        // A book that cannot be read stays unparsed and is tried again when its author loads.
        qCDebug(lcItems) << "book" << BookFileName() << "not parsed:" << error.what();
    }
    return 0;
}
