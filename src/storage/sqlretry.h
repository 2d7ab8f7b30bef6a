#pragma once
// Stepping a statement that may meet a busy or locked database (another process holds it):
// retried up to 8 times, 10 ms apart, before the busy result is returned.
struct sqlite3;
struct sqlite3_stmt;

int StepWithBusyRetry(sqlite3* db, sqlite3_stmt* statement);
