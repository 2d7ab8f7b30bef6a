/*
 * Converts between Qt's Unicode strings and bytes in numbered legacy code pages. Each number is
 * mapped to an iconv encoding name, and a scoped converter runs iconv over the whole buffer.
 * Encoding goes text to UTF-8 to the target page, and decoding goes the page to UTF-8 to QString;
 * 65001 bypasses iconv both ways. Unconvertible sequences are replaced instead of failing. A page
 * iconv cannot open falls back to UTF-8 output or Latin-1 input.
 */
#include "util/codepage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {
// Special numbers get names, the 28591–28606 range gets its ISO 8859 part by offset (28595 →
// "ISO-8859-5"), and anything else becomes "CP" plus the number, e.g. 1251 → "CP1251".
QByteArray IconvName(int codePage)
{
    if (codePage == 65001)
        return "UTF-8";
    if (codePage == 1200)
        return "UTF-16LE";
    if (codePage == 1201)
        return "UTF-16BE";
    if (codePage == 20866)
        return "KOI8-R";
    if (codePage == 21866)
        return "KOI8-U";
    if (codePage >= 28591 && codePage <= 28606)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    return "CP" + QByteArray::number(codePage);
}

class TIconv
{
public:
    TIconv(const QByteArray& to, const QByteArray& from)
        : Handle(iconv_open(to.constData(), from.constData()))
    {
    }
    ~TIconv()
    {
        if (Valid())
            iconv_close(Handle);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    bool Valid() const { return Handle != reinterpret_cast<iconv_t>(-1); }

    // Converts all input; on a sequence the target cannot hold, appends replacement and skips
    // skip(input) bytes of the input.
    template <typename Skip>
    QByteArray Convert(const QByteArray& input, const QByteArray& replacement, Skip skip)
    {
        QByteArray output;
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = size_t(input.size());
        char buffer[4096];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(Handle, &in, &inLeft, &out, &outLeft);
            output.append(buffer, qsizetype(out - buffer));
            // Success means iconv consumed all input, so the loop ends; E2BIG only means the
            // buffer filled, so the next round resumes where in now points.
            if (result != size_t(-1) || errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut short at the end): replace and move on.
            output += replacement;
            // At least one byte is skipped so the loop always advances, never more than remain: a
            // 3-byte lead with 2 bytes left skips 2.
            const size_t step = std::min(inLeft, std::max<size_t>(1, skip(in, inLeft)));
            in += step;
            inLeft -= step;
            // Resets the shift state so the next call starts fresh after the skipped bytes.
            iconv(Handle, nullptr, nullptr, nullptr, nullptr);
        }
        return output;
    }

private:
    iconv_t Handle;
};

// Length of the UTF-8 sequence that starts at p (1 for a stray byte).
size_t Utf8SequenceLength(const char* p, size_t left)
{
    // Judged by the lead byte alone: 0xC0–0xDF gives 2, 0xE0–0xEF gives 3, 0xF0 and above gives 4;
    // continuation bytes count 1.
    const auto lead = static_cast<unsigned char>(*p);
    size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return std::min(length, left);
}

bool IsCyrillicLanguage(QLocale::Language language)
{
    switch (language) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Serbian:
        return true;
    default:
        return false;
    }
}
} // namespace

int CharsetCodePage(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 238:
        return 1250;
    default:
        return -1;
    }
}

int DefaultCharsetOf(const QLocale& locale)
{
    return IsCyrillicLanguage(locale.language()) ? 204 : 0;
}

int DefaultCharset()
{
    return DefaultCharsetOf(QLocale::system());
}

int LocalCodePageOf(const QLocale& locale)
{
    return CharsetCodePage(DefaultCharsetOf(locale));
}

int LocalCodePage()
{
    return LocalCodePageOf(QLocale::system());
}

// iconv reads the UTF-8 bytes, and an unopenable page returns them unchanged. The skip drops one
// whole UTF-8 character per "?", so one unavailable "é" yields one "?", not two.
QByteArray ConvertFromUnicode(const QString& text, int codePage)
{
    const QByteArray utf8 = text.toUtf8();
    if (codePage == 65001)
        return utf8;
    TIconv converter(IconvName(codePage), "UTF-8");
    if (!converter.Valid())
        return utf8;
    return converter.Convert(utf8, "?", Utf8SequenceLength);
}

// Each undefined source byte is skipped alone and replaced by the UTF-8 bytes of U+FFFD, which
// fromUtf8 turns into that character.
QString ConvertToUnicode(const QByteArray& bytes, int codePage)
{
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    TIconv converter("UTF-8", IconvName(codePage));
    if (!converter.Valid())
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(
        converter.Convert(bytes, "\xEF\xBF\xBD", [](const char*, size_t) { return size_t(1); }));
}

QByteArray ToLocalCodePage(const QString& text)
{
    return ConvertFromUnicode(text, LocalCodePage());
}

QString FromLocalCodePage(const QByteArray& bytes)
{
    return ConvertToUnicode(bytes, LocalCodePage());
}

QByteArray ToDefaultCodePage(const QString& text)
{
    const int codePage = CharsetCodePage(DefaultCharset());
    // A negative page means the charset has none, so the converter is not called.
    return codePage < 0 ? text.toUtf8() : ConvertFromUnicode(text, codePage);
}

QString Utf8ToDefaultCodePage(const QByteArray& utf8)
{
    return QString::fromUtf8(utf8);
}
