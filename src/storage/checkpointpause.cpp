/*
 * Turns off automatic log checkpoints for the object's lifetime: the constructor saves a positive
 * interval and sets it to zero, and the destructor restores it, then truncates the log once.
 */
#include "storage/checkpointpause.h"

#include "storage/customdatamanager.h"
#include "storage/databaseerror.h"
#include "storage/storagelog.h"

TCheckpointPause::TCheckpointPause(TCustomDataManager& db) : Db(db)
{
    try {
        const int pages = db.ScalarInt(QStringLiteral("PRAGMA wal_autocheckpoint"));
        if (pages > 0) {
            db.ScalarInt(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            PagesPerCheckpoint = pages;
        }
    } catch (const EDatabaseError& error) {
        qCWarning(lcStorage) << "checkpoints keep running:" << error.Message();
    }
}

TCheckpointPause::~TCheckpointPause()
{
    if (PagesPerCheckpoint < 0)
        return;
    try {
        Db.ScalarInt(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(PagesPerCheckpoint));
        // Readers of other threads make this a partial checkpoint; the next ones finish it.
        Db.ScalarInt(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const EDatabaseError& error) {
        qCWarning(lcStorage) << "checkpoint after a bulk job failed:" << error.Message();
    }
}
