/*
 * Keeps the translated generic message as what() and the detail untranslated.
 */
#include "books/fb2bookformaterror.h"

#include "util/translate.h"

EFB2BookFormatError::EFB2BookFormatError(const QString& detail)
    : std::runtime_error(Translate(QStringLiteral("Wrong book format")).toStdString()), Cause(detail)
{
}
