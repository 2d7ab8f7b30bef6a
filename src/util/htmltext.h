#pragma once
// The plain conversions between description text and HTML used by the description pages and
// the notifications. Pure functions, any thread.
#include <QString>

// True when the lower-cased text contains one of "<br", "<p", "<table", "<img", "<span",
// "<i>", "<b>", "<a", "<font".
bool LooksLikeHtml(const QString& text);

// Escapes ">" and "<" and turns CR LF, CR and LF into "<br>". "&" stays as it is, so
// entities already in the text keep working.
QString TextToHtml(const QString& text);

// Decodes a few entities ("&amp;", "&quot;", "&#151;", "&#039;", "&#33;", "&lt;", "&gt;", in
// that order), turns "<br>" into CR LF and then removes every tag, including the tags the
// entity pass produced.
QString HtmlToText(const QString& text);
