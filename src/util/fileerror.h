#pragma once
#include <QString>
#include <stdexcept>

// Raised by the file helpers that must not fail silently (reading, writing, probing a file
// that is missing or cannot be opened). The text names the file and the system's reason.
class EFileError : public std::runtime_error
{
public:
    explicit EFileError(const QString& message);

    QString Message() const { return QString::fromUtf8(what()); }
};
