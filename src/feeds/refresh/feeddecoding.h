#pragma once
// Which character encoding a downloaded feed is read in. The XML reader decodes by the byte
// order mark or the document's declaration; a charset in the HTTP Content-Type comes first
// when the two disagree, because servers transcode feeds without touching the declaration.
// Servers also mislabel feeds, so each candidate is tried in turn until one reads:
//   1. the document with the HTTP charset written into its declaration (when it differs;
//      a bare ISO-8859-1 or US-ASCII, the defaults of unconfigured servers, does not
//      overrule an explicit declaration);
//   2. the document as it declares itself, with the common misspelling "utf8" repaired;
//   3. for a document that declares nothing and is not valid UTF-8: the user's legacy
//      8-bit code page (old feeds written on the desktop they were made on).
// Pure functions; any thread.
#include <QByteArray>
#include <QList>
#include <QString>

// The charset parameter of a Content-Type value, lower case, without quotes; empty when none
// or when it is not a plain name.
QByteArray CharsetFromContentType(const QByteArray& contentType);

// The encoding named by the document's XML declaration, as written; empty when none.
QByteArray DeclaredEncoding(const QByteArray& document);

// The document with its declaration stating the encoding (added when it has none). Bytes
// after the declaration are left as they are.
QByteArray WithDeclaredEncoding(const QByteArray& document, const QByteArray& encoding);

// The versions of the document to hand to the XML reader, in the order to try; never empty.
QList<QByteArray> FeedDecodingCandidates(const QByteArray& document, const QByteArray& httpCharset);
