/*
 * Defines lcItems; by default only its critical messages are enabled.
 */
#include "items/itemslog.h"

Q_LOGGING_CATEGORY(lcItems, "ploxa.items", QtCriticalMsg)
