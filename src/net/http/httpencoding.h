#pragma once
// Address and form-body preparation shared by every request.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The address as libcurl gets it: spaces become "%20", and other characters a URL may not
// carry raw (controls, non-ASCII as UTF-8) are percent-encoded; everything else, including
// existing escapes, is left as it is.
QByteArray PrepareUrl(const QString& url);

// A form body (application/x-www-form-urlencoded) from lines "name=value": both sides are
// percent-encoded as UTF-8 and the pairs joined with "&". A line without "=" is a name with
// an empty value.
QByteArray EncodeFormFields(const QStringList& fields);
