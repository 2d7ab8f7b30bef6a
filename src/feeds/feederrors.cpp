/*
 * Constructs the feed exception types, each keeping its QString message as std::runtime_error
 * text, and builds the missing-field message.
 */
#include "feeds/feederrors.h"

#include <QString>

ESimpleRSSException::ESimpleRSSException(const QString& message) : std::runtime_error(message.toStdString())
{
}

EXMLReaderError::EXMLReaderError(const QString& message) : std::runtime_error(message.toStdString())
{
}

EConvertError::EConvertError(const QString& message) : std::runtime_error(message.toStdString())
{
}

QString RequiredFieldMessage(const QString& parent, const QString& name)
{
    // An empty parent drops the arrow: ("channel", "title") gives "channel -> title", ("",
    // "title") just "title".
    const QString field = parent.isEmpty() ? name : parent + QStringLiteral(" -> ") + name;
    return QStringLiteral("Required Field Missing. Field: ") + field;
}
