#pragma once
// Diagnostics of the FB2 parser, the locator and book downloads: failed downloads
// are warnings; the rest shows with QT_LOGGING_RULES="ploxa.books=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBooks)
