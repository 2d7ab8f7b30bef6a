#pragma once
// Reads the comma-separated sources of the shipped data: UTF-8, a header row naming the
// columns, fields in double quotes may hold commas, line breaks and doubled quotes. Lines that
// start with "#" and blank lines are comments.
#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// "file:line: message"
class ECsvError : public std::runtime_error
{
public:
    explicit ECsvError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

struct TCsvRow
{
    int Line = 0; // line of the row's first character
    QStringList Fields;
};

class TCsvFile
{
public:
    // Raises ECsvError when the file cannot be read, a quote is left open, or a row's field
    // count differs from the header's.
    explicit TCsvFile(const QString& path);

    const QString& Path() const { return FilePath; }
    const QStringList& Header() const { return Columns; }
    const std::vector<TCsvRow>& Rows() const { return Records; }
    bool HasColumn(const QString& name) const { return Columns.contains(name); }
    // The field of the named column; raises for an unknown column.
    QString Field(const TCsvRow& row, const QString& name) const;
    [[noreturn]] void Fail(int line, const QString& message) const;

private:
    QString FilePath;
    QStringList Columns;
    std::vector<TCsvRow> Records;
};
