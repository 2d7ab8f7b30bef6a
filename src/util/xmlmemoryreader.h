#pragma once
// Bytes in memory handed to libxml2 piece by piece through a read callback
// (xmlParserInputBufferCreateIO, xmlCtxtReadIO). libxml2's memory readers copy the whole input
// first; a large book or feed then lands on fresh pages on every parse.
#include <QtGlobal>

#include <cstring>

struct TXmlMemoryReader
{
    const char* Next;
    const char* End;

    // The callback: copies up to length bytes into buffer and returns how many (0 at the end).
    // The bytes must outlive the parse.
    static int Read(void* context, char* buffer, int length)
    {
        auto& reader = *static_cast<TXmlMemoryReader*>(context);
        const int count = int(qMin<qsizetype>(length, reader.End - reader.Next));
        std::memcpy(buffer, reader.Next, size_t(count));
        reader.Next += count;
        return count;
    }
};
