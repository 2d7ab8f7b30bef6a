#pragma once
// Splits a shoutcast body into audio and metadata blocks. With a metadata interval of N the
// server sends N audio bytes, one length byte L, then L * 16 bytes of metadata text
// ("StreamTitle='...';StreamUrl='...';" padded with zero bytes), and again. Data may arrive
// in pieces of any size. Interval 0 means the body is audio only.
#include <QByteArray>
#include <QByteArrayList>

class TIcyParser
{
public:
    explicit TIcyParser(qint64 metaInterval = 0);

    struct TResult
    {
        QByteArray Audio;
        // Non-empty metadata texts completed in this piece, zero padding removed.
        QByteArrayList Metadata;
    };
    TResult Feed(const char* data, qsizetype length);

private:
    enum class EPart
    {
        Audio,
        Length,
        Meta
    };
    qint64 Interval;
    EPart Part = EPart::Audio;
    qint64 AudioLeft;
    qsizetype MetaLeft = 0;
    QByteArray Meta;
};
