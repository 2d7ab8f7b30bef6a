/*
 * Defines the storage category; by default only critical messages pass.
 */
#include "storage/storagelog.h"

Q_LOGGING_CATEGORY(lcStorage, "ploxa.storage", QtCriticalMsg)
