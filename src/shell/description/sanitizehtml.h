#pragma once
// Making description markup from feeds and web pages harmless before it enters a page. The
// view runs no scripts, but nothing active should reach it or a copy of it: scripts, frames,
// plug-in objects, event attributes and script addresses are removed. Pure function, any
// thread.
#include <QString>

// The markup without <script>, <style>, <iframe>, <frame>, <frameset>, <object>, <embed>,
// <applet>, <noscript>, <form>, <link> and <meta> elements (a block with its end tag goes as
// a whole, a lone start or end tag alone), without on... event attributes, and with
// "javascript:", "vbscript:" and "data:" addresses in href/src replaced by "#".
QString SanitizeHtml(const QString& markup);
