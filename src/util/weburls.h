#pragma once
// Address helpers: form encoding, scheme tests and site roots (feed links: util/feedlinks.h).
// Pure functions, any thread; none of them raises.
#include <QByteArray>
#include <QString>

// Form-style encoding of bytes: "*", "-", ".", "@", "_" and ASCII letters stay, a space
// becomes "+", every other byte (digits included) becomes "%" and two lower-case hex digits.
QString UrlEncode(const QByteArray& bytes);
// Encodes the text's UTF-8 bytes. Callers that need the legacy 8-bit form pass
// ToLocalCodePage(text) (util/codepage.h) instead.
QString UrlEncode(const QString& text);
inline QString UrlEncode(const char* text)
{
    return UrlEncode(QByteArray(text));
}

// True when the text contains "http://" or "https://" anywhere (case-sensitive).
bool HasWebScheme(const QString& text);

// The first "http[s]?://host" in the address (no port, no path); the whole input when there
// is none.
QString SchemeAndHost(const QString& url);
