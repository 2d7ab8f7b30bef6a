/*
 * Retries a step that met SQLITE_BUSY or SQLITE_LOCKED, resetting the statement before each new
 * try.
 */
#include "storage/sqlretry.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

int StepWithBusyRetry(sqlite3* /*db*/, sqlite3_stmt* statement)
{
    constexpr int MaxRetries = 8;
    int rc = sqlite3_step(statement);
    for (int attempt = 0; attempt < MaxRetries && (rc == SQLITE_BUSY || rc == SQLITE_LOCKED); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // At most nine steps run in all, with about 80 ms of sleep between them.
        sqlite3_reset(statement);
        rc = sqlite3_step(statement);
    }
    return rc;
}
