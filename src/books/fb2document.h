#pragma once
// A FictionBook 2 book loaded into memory: description, body as HTML, embedded images
// written to files.
//
// Who uses it: the book item's parse (on the book loader thread) and the book reader (on the
// UI thread). Each creates its own document; a document is used by one thread at a time.
// The document owns everything it holds; the files it writes belong to the caller's folder.
//
// Texts are Unicode: books declaring an encoding are decoded by it; books declaring none
// are read as UTF-8 when they are valid UTF-8 and otherwise in FallbackEncoding. Callers
// never decode again, whatever Encoding says.
#include "books/fb2binary.h"
#include "books/fb2bookformaterror.h"
#include "books/fb2description.h"
#include "books/fb2section.h"

class TFB2Document
{
public:
    // Largest book accepted: the plain file, or the FictionBook entry of an archive once
    // unpacked. Larger books are refused before they are read.
    static constexpr qint64 DefaultMaxBookSize = 64 * 1024 * 1024;

    // An empty document: empty Body at level 1, empty Description, no binaries.
    TFB2Document();

    // Loads a book. A path ending in ".zip" (exactly, in small letters) is read as an archive
    // holding exactly one ".fb2" entry, which is unpacked in memory; anything else is read
    // as the XML itself. Every binary is decoded and, when ExtractFolder is not empty,
    // written there (the folder is created when missing; existing files are replaced).
    // Raises EFB2BookFormatError on any failure; what was parsed before the failure stays in
    // the document and files already written stay on disk. Nothing is ever written outside
    // ExtractFolder.
    void LoadFromFile(const QString& path);

    int BinaryCount() const { return int(Binaries.size()); }
    const TFB2Binary& Binary(int index) const { return Binaries.at(index); }
    // The binary whose Id equals id ignoring case (the last such one), or nullptr.
    const TFB2Binary* BinaryById(const QString& id) const;
    // The binary the first cover image of the title info links to ("#" + id), or nullptr
    // when there is no cover image, its link is not local or names no binary. Check
    // Written before using its file.
    const TFB2Binary* CoverBinary() const;

    TFB2Section Body;
    // The bodies after the first: footnotes and comments that the text links to.
    QList<TFB2Section> NoteBodies;
    TFB2Description Description;
    QList<TFB2Binary> Binaries;
    // Set before loading: where images are written. Empty: decode only, write nothing.
    QString ExtractFolder;
    // The "encoding" of the XML declaration as written there; empty when none.
    QString Encoding;
    // Set before loading: the 8-bit code page of books that declare no encoding and are not
    // UTF-8 (an iconv name). Defaults to the system's legacy code page.
    QString FallbackEncoding;
    // Set before loading to change the size limit.
    qint64 MaxBookSize = DefaultMaxBookSize;

private:
    void Clear();
};
