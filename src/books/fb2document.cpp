/*
 * Loads a FictionBook 2 file, plain or zipped, into the document. The bytes are read under a size
 * limit, the declared encoding is noted, and the XML is parsed; then the description, the main
 * body, each further body as a note body, and every binary are read in turn. Binaries are decoded
 * and, when an extract folder is set, written as files. Format errors are logged and rethrown, and
 * running out of memory becomes a format error too.
 */
#include "books/fb2document.h"

#include "books/bookslog.h"
#include "books/fb2archive.h"
#include "books/fb2binaryfile.h"
#include "books/fb2encoding.h"
#include "books/fb2modelreader.h"
#include "books/fb2xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

namespace {

QByteArray ReadBookFile(const QString& path, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFB2BookFormatError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const qint64 size = file.size();
    if (size > maxSize)
        throw EFB2BookFormatError(QStringLiteral("The book is too large (%1 bytes)").arg(size));
    // A buffer of the file's size and one byte (not of the largest book allowed: that costs a
    // huge allocation per book); a file that grew meanwhile is read on, up to one byte more
    // than allowed, so it is still refused.
    QByteArray data = file.read(size + 1);
    // Reading size + 1 bytes gives more than size only if the file grew; for example, a 10-byte
    // file that grew returns 11 bytes, and the rest is read up to maxSize + 1 so the limit test
    // below still catches it.
    if (data.size() > size && file.error() == QFileDevice::NoError)
        data += file.read(maxSize + 1 - data.size());
    if (file.error() != QFileDevice::NoError)
        throw EFB2BookFormatError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    if (data.size() > maxSize)
        throw EFB2BookFormatError(QStringLiteral("The book is too large"));
    return data;
}

void ReadBinary(const xmlNode* element, TFB2Binary& binary)
{
    binary.ContentType = fb2::Attribute(element, "content-type");
    binary.Id = fb2::Attribute(element, "id");
    // Without an extract folder FileName stays empty, so nothing is written, but the decoded size
    // is still recorded.
    if (!binary.Folder.isEmpty())
        binary.FileName =
            QDir(binary.Folder)
                .filePath(fb2::BinaryFileName(QFileInfo(binary.BookPath).fileName(), binary.Id));
    const QByteArray bytes = fb2::DecodeBinaryText(fb2::TextUtf8(element), binary.Broken);
    binary.Size = bytes.size();
    // Empty or broken data and a missing folder leave Written false.
    if (bytes.isEmpty() || binary.FileName.isEmpty())
        return;
    // The folder is created only when a file is actually about to be written.
    if (!QDir().mkpath(binary.Folder))
        throw EFB2BookFormatError(QStringLiteral("Cannot create the folder %1").arg(binary.Folder));
    fb2::WriteBinaryFile(binary.FileName, bytes);
    binary.Written = true;
}

} // namespace

TFB2Document::TFB2Document() : FallbackEncoding(fb2::SystemCodePage())
{
}

void TFB2Document::Clear()
{
    Body = TFB2Section();
    NoteBodies.clear();
    Description = TFB2Description();
    Binaries.clear();
    Encoding.clear();
}

void TFB2Document::LoadFromFile(const QString& path)
{
    // Clear first so nothing of an earlier book survives, even when this load throws part way.
    Clear();
    try {
        fb2::TXmlDocPtr xml;
        {
            // Only a name ending exactly in ".zip" marks an archive.
            const QByteArray data = path.endsWith(QLatin1String(".zip"))
                                        ? fb2::ReadBookFromZip(path, MaxBookSize)
                                        : ReadBookFile(path, MaxBookSize);
            // Encoding keeps what the data declares; the encoding handed to the parser is chosen
            // from the data, this name and FallbackEncoding.
            Encoding = fb2::DeclaredEncoding(data);
            xml = fb2::ParseXml(data, fb2::ImposedEncoding(data, Encoding, FallbackEncoding));
        }
        // The raw bytes went out of scope with the block above, so only the parsed tree is held
        // from here on.
        const xmlNode* root = xmlDocGetRootElement(xml.get());
        if (root == nullptr)
            throw EFB2BookFormatError(QStringLiteral("The document has no root element"));
        if (const xmlNode* description = fb2::FirstChild(root, "description"))
            fb2::ReadDescription(description, Description);
        const QList<xmlNode*> bodies = fb2::Children(root, "body");
        // The first body is the text; each later body gets its own note body, appended first so it
        // can be filled in place.
        for (qsizetype index = 0; index < bodies.size(); ++index) {
            if (index > 0)
                NoteBodies.append(TFB2Section());
            fb2::ReadSection(bodies.at(index), 1, index == 0 ? Body : NoteBodies.last());
        }
        for (const xmlNode* element : fb2::Children(root, "binary")) {
            // BookPath and Folder must be set before ReadBinary, which uses them to form the file
            // name.
            Binaries.append(TFB2Binary());
            TFB2Binary& binary = Binaries.last();
            binary.BookPath = path;
            binary.Folder = ExtractFolder;
            ReadBinary(element, binary);
        }
    } catch (const EFB2BookFormatError& error) {
        // The detail goes to debug output only; the user-facing message travels on with the
        // rethrow.
        qCDebug(lcBooks) << "Cannot load" << path << ":" << error.Detail();
        throw;
    } catch (const std::bad_alloc&) {
        qCDebug(lcBooks) << "Cannot load" << path << ": out of memory";
        // Turning bad_alloc into a format error means callers that catch EFB2BookFormatError also
        // get this case.
        throw EFB2BookFormatError(QStringLiteral("Not enough memory for the book"));
    }
}

const TFB2Binary* TFB2Document::BinaryById(const QString& id) const
{
    // Searching from the end means that among ids equal up to case, the last binary wins.
    for (qsizetype index = Binaries.size() - 1; index >= 0; --index)
        if (Binaries.at(index).Id.compare(id, Qt::CaseInsensitive) == 0)
            return &Binaries.at(index);
    return nullptr;
}

const TFB2Binary* TFB2Document::CoverBinary() const
{
    const QList<TFB2Image>& images = Description.TitleInfo.Coverpage.Images;
    if (images.isEmpty() || !images.first().Href.startsWith(QLatin1Char('#')))
        return nullptr;
    // A local link: "#" followed by the id; blanks and the like before the id are dropped too.
    const QString& href = images.first().Href;
    qsizetype start = 0;
    // Every leading character up to and including '#' is skipped, so "#cover.jpg" and "#
    // #cover.jpg" both look up "cover.jpg".
    while (start < href.size() && href.at(start).unicode() <= '#')
        ++start;
    return BinaryById(href.mid(start));
}
