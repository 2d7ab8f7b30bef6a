#pragma once
// Holds back the write-ahead log's automatic checkpoints of ploxa.db while a bulk job commits
// many small transactions (the station import commits every 500 rows): each checkpoint syncs
// the log and the database file, so one at the end costs a fraction of one per 1,000 pages.
// Make it outside the job's transaction; when it ends (after the job's commit or rollback) the
// previous setting returns and the log is checkpointed and emptied once. Without a log
// (rollback journal) both steps do nothing. Errors are logged, never raised.
class TCustomDataManager;

class TCheckpointPause
{
public:
    explicit TCheckpointPause(TCustomDataManager& db);
    ~TCheckpointPause();
    TCheckpointPause(const TCheckpointPause&) = delete;
    TCheckpointPause& operator=(const TCheckpointPause&) = delete;

private:
    TCustomDataManager& Db;
    int PagesPerCheckpoint = -1; // the setting to restore; -1: not changed
};
