#pragma once
// Legacy 8-bit code pages. The program's own text is Unicode (QString); these convert at the
// edges where bytes in a Windows code page are read or written (ID3v1 tags, pages without a
// charset, the service's 8-bit fields). iconv does the work. Any thread.
#include <QByteArray>
#include <QLocale>
#include <QString>

// The code page of a Windows font character set: 0 → 1252, 161 → 1253, 162 → 1254,
// 177 → 1255, 178 → 1256, 186 → 1257, 204 → 1251, 238 → 1250; any other set → -1.
int CharsetCodePage(int charset);

// The user's default font character set: 204 (Cyrillic) for Russian, Ukrainian, Belarusian,
// Bulgarian and Serbian, otherwise 0 (Western).
int DefaultCharsetOf(const QLocale& locale);
int DefaultCharset();

// The system's legacy 8-bit code page: windows-1251 for the Cyrillic languages above,
// windows-1252 otherwise.
int LocalCodePageOf(const QLocale& locale);
int LocalCodePage();

// The text in the given code page (1250-1258, 866, 20866 KOI8-R, 21866 KOI8-U, 28591-28605
// ISO 8859, 65001 UTF-8, ...). Characters the code page lacks become "?". A code page the
// converter does not know gives the text's UTF-8 bytes, so nothing is lost.
QByteArray ConvertFromUnicode(const QString& text, int codePage);

// The bytes decoded from the given code page; bytes the code page leaves undefined become
// U+FFFD. A code page the converter does not know decodes as Latin-1.
QString ConvertToUnicode(const QByteArray& bytes, int codePage);

// ConvertFromUnicode / ConvertToUnicode with LocalCodePage().
QByteArray ToLocalCodePage(const QString& text);
QString FromLocalCodePage(const QByteArray& bytes);

// The text in the code page of the user's default font character set; its UTF-8 bytes when
// that set has no code page.
QByteArray ToDefaultCodePage(const QString& text);

// Text that arrives as UTF-8 (weather answers), decoded for display. Malformed sequences
// become U+FFFD. The program shows Unicode, so no narrowing to an 8-bit page is needed.
QString Utf8ToDefaultCodePage(const QByteArray& utf8);
