/*
 * Stores the Qt text as the standard exception's UTF-8 message.
 */
#include "util/fileerror.h"

EFileError::EFileError(const QString& message) : std::runtime_error(message.toStdString())
{
}
