#pragma once
// Shared helpers of the feed suites: parsing inline documents and reading fixture files.
#include "feeds/simplerss.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

inline QByteArray FeedFixture(const QString& name)
{
    QFile file(qEnvironmentVariable("PLOXA_TEST_DATA") + QStringLiteral("/feeds/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return file.readAll();
}

// The message of whatever the parse throws, or "" when it succeeds.
inline std::string ParseError(TSimpleRSS& rss, const QByteArray& document)
{
    try {
        rss.ParseBytes(document);
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::string();
}

inline std::string ParseError(const QByteArray& document)
{
    TSimpleRSS rss;
    return ParseError(rss, document);
}

// An RSS 2.0 document with the given channel content (title included by the caller).
inline QByteArray Rss(const QByteArray& channelContent, const QByteArray& rootAttributes = QByteArray())
{
    return "<rss version=\"2.0\"" + rootAttributes + "><channel>" + channelContent + "</channel></rss>";
}

inline QByteArray Podcast(const QByteArray& channelContent)
{
    return Rss(channelContent, " xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\"");
}

inline QByteArray Rdf(const QByteArray& content)
{
    return "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           "xmlns=\"http://purl.org/rss/1.0/\">" +
           content + "</rdf:RDF>";
}

inline QByteArray Atom(const QByteArray& content)
{
    return "<feed xmlns=\"http://purl.org/atom/ns#\" version=\"0.3\"><title>A</title>" + content + "</feed>";
}
