#pragma once
#include <QString>
#include <stdexcept>

// Raised by every failing database call. The text is "SQLite Error %d - %s" for SQLite
// failures, or one of the open/create texts naming the file.
class EDatabaseError : public std::runtime_error
{
public:
    EDatabaseError(int code, const QString& message);
    explicit EDatabaseError(const QString& message);
    // A text of our own (such as "Cannot open file %s") that keeps SQLite's result code.
    static EDatabaseError WithText(int code, const QString& text);

    int Code() const { return ResultCode; }
    QString Message() const { return QString::fromUtf8(what()); }

    // "SQLite Error %d - %s", or "SQLite Error %d" when SQLite gave no message.
    static QString SqliteText(int code, const QString& message);

private:
    int ResultCode = 0;
};
