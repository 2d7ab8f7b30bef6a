/*
 * Reads a FictionBook file into the details a book item shows: the written cover's file name, the
 * annotation as plain lines and the first sequence. InstallBookItemParser hands this reader to
 * TPloxaBook.
 */
#include "books/bookitemparser.h"

#include "books/fb2document.h"

#include <QFileInfo>
#include <QRegularExpression>

TBookParseResult ParseBookForItem(const QString& bookFile, const QString& mediaFolder)
{
    TFB2Document document;
    document.ExtractFolder = mediaFolder;
    document.LoadFromFile(bookFile);

    TBookParseResult result;
    // A cover whose image data was empty or broken has no file; naming it would make the book
    // look unparsed again at every load.
    if (const TFB2Binary* cover = document.CoverBinary(); cover && cover->Written)
        result.CoverImage = QFileInfo(cover->FileName).fileName();

    // Static, so each pattern is compiled once and shared by every call.
    static const QRegularExpression paragraphStart(QStringLiteral("<p>"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression paragraphEnd(QStringLiteral("</p>"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const TFB2TitleInfo& title = document.Description.TitleInfo;
    // Drops each <p> and turns each </p> into a newline, ignoring case; "<p>One</p><p>Two</p>"
    // becomes "One\nTwo\n". Other tags stay.
    result.Annotation =
        QString(title.Annotation).remove(paragraphStart).replace(paragraphEnd, QStringLiteral("\n"));

    if (!title.Sequences.isEmpty()) {
        const TFB2Sequence& sequence = title.Sequences.first();
        bool isNumber = false;
        const int number = sequence.Number.trimmed().toInt(&isNumber);
        result.HasSequence = true;
        result.SequenceName = sequence.Name;
        // A sequence number that is missing or not an integer counts as 1; " 2 " gives 2 after
        // trimming.
        result.SequenceNumber = isNumber ? number : 1;
    }
    return result;
}

void InstallBookItemParser()
{
    TPloxaBook::SetParser(ParseBookForItem);
}
