/*
 * Defines the books logging category, showing only warnings and above by default.
 */
#include "books/bookslog.h"

Q_LOGGING_CATEGORY(lcBooks, "ploxa.books", QtWarningMsg)
