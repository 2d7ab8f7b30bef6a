#pragma once
// The three kinds of failure a feed parse raises. The feed refresh treats any of them as "not a
// readable feed"; the message is meant for diagnostics (ploxa-inspect), not for the user.
#include <stdexcept>
#include <string>

class QString;

// Wrong document format or a missing required element ("Required Field Missing. Field: ...").
class ESimpleRSSException : public std::runtime_error
{
public:
    explicit ESimpleRSSException(const QString& message);
};

// The XML reader rejected the document (malformed, too large, wrong encoding) or an element that
// must hold one text holds something else.
class EXMLReaderError : public std::runtime_error
{
public:
    explicit EXMLReaderError(const QString& message);
};

// A number in the feed is not a decimal 32-bit integer.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString& message);
};

// The message of a missing element: "...Field: name" or "...Field: parent -> name".
QString RequiredFieldMessage(const QString& parent, const QString& name);
