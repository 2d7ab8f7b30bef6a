#pragma once
// Writes one new SQLite file through the C API: everything goes into "<target>.tmp" inside one
// transaction, and only a complete file replaces the target, so a failed build never leaves a
// half-written database beside the program.
#include <QString>
#include <QVariantList>

#include <stdexcept>

struct sqlite3;

class ESqliteWriteError : public std::runtime_error
{
public:
    explicit ESqliteWriteError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

class TSqliteWriter
{
public:
    explicit TSqliteWriter(const QString& target);
    ~TSqliteWriter(); // removes the temporary file unless Finish succeeded
    TSqliteWriter(const TSqliteWriter&) = delete;
    TSqliteWriter& operator=(const TSqliteWriter&) = delete;

    void Exec(const QString& sql);
    // One statement with "?" parameters: QString as text, int as integer, null as NULL.
    void Insert(const QString& sql, const QVariantList& values);
    // Commits, closes and moves the file into place.
    void Finish();

private:
    [[noreturn]] void Raise(const QString& what) const;

    QString Target;
    QString Temporary;
    sqlite3* Db = nullptr;
    bool Finished = false;
};
