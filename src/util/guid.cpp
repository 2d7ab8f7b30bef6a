#include "util/guid.h"

#include <QRandomGenerator>
#include <QUuid>

#include <array>

QString NewGuidText()
{
    // A version 4 GUID from the process's seeded generator: QUuid::createUuid asks the kernel
    // for every one, and a feed makes one per item.
    std::array<quint32, 4> words;
    QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
    QUuid id(words[0], quint16(words[1] >> 16), quint16((words[1] & 0x0FFF) | 0x4000),
             uchar(((words[2] >> 24) & 0x3F) | 0x80), uchar(words[2] >> 16), uchar(words[2] >> 8),
             uchar(words[2]), uchar(words[3] >> 24), uchar(words[3] >> 16), uchar(words[3] >> 8),
             uchar(words[3]));
    // Upper case by hand: the text is ASCII hex, and QString::toUpper's Unicode tables cost
    // more than making the GUID.
    QString text = id.toString(QUuid::WithBraces);
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return text;
}
