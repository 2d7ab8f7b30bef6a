/*
 * Reads the whole file into text, checks that it is valid UTF-8, then splits it in one pass into
 * rows, skipping comment lines and counting lines even inside quoted line breaks. The first row
 * becomes the trimmed header, and every later row must have exactly as many fields. Field finds a
 * value by column name, and Fail raises ECsvError as "file:line: message".
 */
#include "csvreader.h"

#include <QFile>

namespace {

// Treats a line as a comment when, after spaces and tabs, it starts with "#", is empty or the text
// ends, so a data row can never begin with "#".
bool IsComment(const QString& text, qsizetype lineStart)
{
    qsizetype i = lineStart;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    return i >= text.size() || text.at(i) == QLatin1Char('#') || text.at(i) == QLatin1Char('\n') ||
           text.at(i) == QLatin1Char('\r');
}

} // namespace

TCsvFile::TCsvFile(const QString& path) : FilePath(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ECsvError(QStringLiteral("%1: cannot read: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 decode to replacement characters, so encoding the text again gives
    // different bytes and the file is rejected.
    if (text.toUtf8() != bytes)
        throw ECsvError(QStringLiteral("%1: not valid UTF-8").arg(path));

    int line = 1;
    qsizetype i = 0;
    std::vector<TCsvRow> rows;
    while (i < text.size()) {
        if (IsComment(text, i)) {
            while (i < text.size() && text.at(i) != QLatin1Char('\n'))
                ++i;
            // Steps past the newline itself; at the end of the text this leaves i one past the
            // size, which still stops the loop.
            ++i;
            ++line;
            continue;
        }
        TCsvRow row;
        row.Line = line;
        QString field;
        bool quoted = false;
        bool endOfRow = false;
        while (!endOfRow) {
            if (i >= text.size()) {
                if (quoted)
                    Fail(row.Line, QStringLiteral("a quoted field is not closed"));
                endOfRow = true;
                break;
            }
            const QChar c = text.at(i++);
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    // A doubled quote inside quotes adds one quote, so the field "say ""hi"""
                    // reads as say "hi".
                    if (i < text.size() && text.at(i) == QLatin1Char('"')) {
                        field += c;
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    if (c == QLatin1Char('\n'))
                        ++line;
                    field += c;
                }
            } else if (c == QLatin1Char('"') && field.isEmpty()) {
                quoted = true;
            } else if (c == QLatin1Char(',')) {
                row.Fields.append(field);
                field.clear();
            } else if (c == QLatin1Char('\n')) {
                ++line;
                endOfRow = true;
            } else if (c != QLatin1Char('\r')) {
                field += c;
            }
        }
        // The field after the last comma is always added, so "a,b," gives three fields, the last
        // one empty.
        row.Fields.append(field);
        rows.push_back(row);
    }
    if (rows.empty())
        Fail(1, QStringLiteral("no header row"));
    // Only the header names are trimmed; data fields keep their blanks.
    Columns = rows.front().Fields;
    for (QString& column : Columns)
        column = column.trimmed();
    for (size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].Fields.size() != Columns.size())
            Fail(rows[r].Line, QStringLiteral("%1 fields, the header has %2")
                                   .arg(rows[r].Fields.size())
                                   .arg(Columns.size()));
        Records.push_back(rows[r]);
    }
}

QString TCsvFile::Field(const TCsvRow& row, const QString& name) const
{
    const qsizetype index = Columns.indexOf(name);
    if (index < 0)
        Fail(1, QStringLiteral("no column \"%1\"").arg(name));
    return row.Fields.at(index);
}

void TCsvFile::Fail(int line, const QString& message) const
{
    throw ECsvError(QStringLiteral("%1:%2: %3").arg(FilePath).arg(line).arg(message));
}
