#include "storage/rowset.h"

#include "storage/databaseerror.h"
#include "storage/sqlretry.h"

#include <sqlite3.h>

TRowSet::TRowSet(sqlite3* db, sqlite3_stmt* statement) : Db(db), Statement(statement)
{
    const int count = sqlite3_column_count(Statement);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QByteArray(sqlite3_column_name(Statement, i)).toLower();
        if (!Columns.contains(name))
            Columns.insert(name, i);
    }
    AtEnd = false;
    Step();
}

TRowSet::TRowSet(TRowSet&& other) noexcept
{
    *this = std::move(other);
}

TRowSet& TRowSet::operator=(TRowSet&& other) noexcept
{
    if (this != &other) {
        Release();
        Db = other.Db;
        Statement = other.Statement;
        Columns = std::move(other.Columns);
        AtEnd = other.AtEnd;
        other.Statement = nullptr;
        other.AtEnd = true;
    }
    return *this;
}

TRowSet::~TRowSet()
{
    Release();
}

void TRowSet::Release()
{
    if (Statement)
        sqlite3_finalize(Statement);
    Statement = nullptr;
    AtEnd = true;
}

void TRowSet::Step()
{
    const int rc = StepWithBusyRetry(Db, Statement);
    if (rc == SQLITE_ROW)
        return;
    AtEnd = true;
    if (rc != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(Db));
        Release();
        throw EDatabaseError(rc, message);
    }
}

void TRowSet::Next()
{
    if (!AtEnd)
        Step();
}

int TRowSet::ColumnIndex(const char* name) const
{
    const auto it = Columns.constFind(QByteArray(name).toLower());
    if (it == Columns.constEnd())
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(QString::fromUtf8(name)));
    return it.value();
}

bool TRowSet::HasField(const char* name) const
{
    return Columns.contains(QByteArray(name).toLower());
}

bool TRowSet::FieldIsNull(const char* name) const
{
    return AtEnd || sqlite3_column_type(Statement, ColumnIndex(name)) == SQLITE_NULL;
}

QString TRowSet::FieldStr(int column) const
{
    if (AtEnd)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Statement, column));
    const int bytes = sqlite3_column_bytes(Statement, column);
    return text ? QString::fromUtf8(text, bytes) : QString();
}

int TRowSet::FieldInt(int column) const
{
    return AtEnd ? 0 : sqlite3_column_int(Statement, column);
}

QString TRowSet::FieldStr(const char* name) const
{
    return FieldStr(ColumnIndex(name));
}

int TRowSet::FieldInt(const char* name) const
{
    return FieldInt(ColumnIndex(name));
}

qint64 TRowSet::FieldInt64(const char* name) const
{
    return AtEnd ? 0 : sqlite3_column_int64(Statement, ColumnIndex(name));
}

double TRowSet::FieldFloat(const char* name) const
{
    return AtEnd ? 0.0 : sqlite3_column_double(Statement, ColumnIndex(name));
}

int TRowSet::ColumnCount() const
{
    return Statement ? sqlite3_column_count(Statement) : 0;
}
