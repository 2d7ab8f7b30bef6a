/*
 * Defines lcShell, which passes only critical messages by default.
 */
#include "shell/common/shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "ploxa.shell", QtCriticalMsg)
