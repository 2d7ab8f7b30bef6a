/*
 * Builds the exception's text. With a result code, the text gets the "SQLite Error <code>" prefix;
 * WithText keeps the caller's text unchanged and only attaches the code.
 */
#include "storage/databaseerror.h"

QString EDatabaseError::SqliteText(int code, const QString& message)
{
    if (message.isEmpty())
        return QStringLiteral("SQLite Error %1").arg(code);
    return QStringLiteral("SQLite Error %1 - %2").arg(code).arg(message);
}

EDatabaseError::EDatabaseError(int code, const QString& message)
    : std::runtime_error(SqliteText(code, message).toStdString()), ResultCode(code)
{
}

EDatabaseError::EDatabaseError(const QString& message) : std::runtime_error(message.toStdString())
{
}

EDatabaseError EDatabaseError::WithText(int code, const QString& text)
{
    EDatabaseError error(text);
    // Set after construction because the text-only constructor leaves the code at 0.
    error.ResultCode = code;
    return error;
}
