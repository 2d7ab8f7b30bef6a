#pragma once
// Diagnostics of the FB2 parser and the book items; quiet unless enabled with
// QT_LOGGING_RULES="ploxa.books=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBooks)
