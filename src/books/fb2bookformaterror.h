#pragma once
#include <QString>
#include <stdexcept>

// Raised when a book cannot be loaded. what() and Message() give the translated
// "Wrong book format" that the user sees; Detail() says what exactly failed (not translated,
// for ploxa-inspect and debug output).
class EFB2BookFormatError : public std::runtime_error
{
public:
    explicit EFB2BookFormatError(const QString& detail);

    QString Message() const { return QString::fromUtf8(what()); }
    QString Detail() const { return Cause; }

private:
    QString Cause;
};
