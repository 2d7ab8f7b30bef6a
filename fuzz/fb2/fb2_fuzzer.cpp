// libFuzzer target: a FictionBook 2 book as the book loader and the reader open it. The first
// byte picks a plain ".fb2" file or an ".fb2.zip" archive; the rest is the file. A book may
// be refused with EFB2BookFormatError; anything else is a finding. Nothing is written (no
// extract folder).
#include "books/fb2document.h"
#include "common/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool zipped = data[0] & 1;
    const QString path = WriteFuzzInput(zipped ? QStringLiteral("fb2.zip") : QStringLiteral("fb2"), data + 1,
                                        size - 1);
    TFB2Document book;
    book.FallbackEncoding = QStringLiteral("windows-1251");
    // Keeps a run small: the size limit is part of what is tested, not the machine's memory.
    book.MaxBookSize = 4 * 1024 * 1024;
    try {
        book.LoadFromFile(path);
    } catch (const EFB2BookFormatError&) {
    }
    // What the reader and the book item read afterwards, also after a refusal.
    (void)book.CoverBinary();
    for (int i = 0; i < book.BinaryCount(); ++i)
        (void)book.BinaryById(book.Binary(i).Id);
    return 0;
}
