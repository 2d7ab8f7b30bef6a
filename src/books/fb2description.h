#pragma once
// The "description" of a FictionBook 2 document: what the book is, who wrote and made it.
// Fields marked HTML hold "<p>...</p>" paragraphs with their text HTML-escaped; every other
// text is plain.
#include "books/fb2values.h"

struct TFB2Coverpage
{
    QList<TFB2Image> Images;
};

struct TFB2TitleInfo
{
    QString Annotation; // HTML
    QString Date;
    TFB2Coverpage Coverpage;
    QString BookTitle;
    QString SrcLang;
    QString Lang;
    QList<TFB2Value> Genres;
    QList<TFB2Person> Authors;
    QList<TFB2Person> Translators;
    QList<TFB2Sequence> Sequences;
    QString Keywords;

    // The annotation as plain text, one line per paragraph, each ended by "\n" (what the book
    // item stores and shows).
    QString AnnotationText() const;
};

struct TFB2DocumentInfo
{
    QList<TFB2Person> Authors;
    QString ProgramUsed;
    QString Date;
    QList<TFB2Value> SrcUrls;
    QString SrcOcr;
    QString Id;
    QString Version;
    QString History; // HTML
    QList<TFB2Value> Publishers;
};

struct TFB2PublishInfo
{
    QString Year;
    QString Publisher;
    QString Isbn;
    QString BookName;
    QString City;
    QList<TFB2Sequence> Sequences;
};

struct TFB2Description
{
    TFB2TitleInfo TitleInfo;
    TFB2DocumentInfo DocumentInfo;
    TFB2PublishInfo PublishInfo;
};
