#pragma once
// A statement text together with the values for its "?" parameters, in order. Scripts that
// are joined keep their statements and values in step, so many inserts can be collected and
// run by one Exec inside one transaction.
#include "storage/sqlparams.h"

#include <QString>

struct TSqlScript
{
    QString Sql;
    TSqlParams Params;

    bool IsEmpty() const { return Sql.isEmpty(); }
    void Append(const TSqlScript& other)
    {
        Sql += other.Sql;
        Params += other.Params;
    }
    void Clear()
    {
        Sql.clear();
        Params.clear();
    }
};
