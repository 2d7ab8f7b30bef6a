#include "books/fb2description.h"

QString TFB2TitleInfo::AnnotationText() const
{
    QString text = Annotation;
    text.remove(QStringLiteral("<p>"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("</p>"), QStringLiteral("\n"), Qt::CaseInsensitive);
    // Undo the escaping the paragraphs were built with; "&amp;" last so "&amp;lt;" stays "&lt;".
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}
