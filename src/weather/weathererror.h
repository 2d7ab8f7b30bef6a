#pragma once
// A weather answer that cannot be used: not readable, too large, or with impossible values.
// The message is translated and meant for the page.
#include <QString>
#include <stdexcept>

class EWeatherError : public std::runtime_error
{
public:
    explicit EWeatherError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString Message() const { return QString::fromUtf8(what()); }
};
