#pragma once
// Small value records of a FictionBook 2 document. Texts are already decoded to Unicode
// whatever the book's own encoding was.
#include <QList>
#include <QString>

struct TFB2Value
{
    QString Value;
};

struct TFB2Person
{
    QString LastName;
    QString MiddleName;
    QString FirstName;
    QString Nickname;
    QString Id;
    QList<TFB2Value> HomePages;
    QList<TFB2Value> Emails;
};

// An "image" element: a reference to a binary, usually "#" followed by the binary's id.
struct TFB2Image
{
    QString ImageType; // "l:type"
    QString Alt;       // "alt"
    QString Id;        // "id"
    QString Title;     // "title"
    QString Href;      // "l:href"
};

struct TFB2Sequence
{
    QString Number; // empty when the attribute is missing
    QString Name;
};
