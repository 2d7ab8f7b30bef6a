/*
 * Decodes and encodes tag text whose encoding the file does not declare, and hooks that decoding
 * into TagLib's ID3v2 Latin-1, ID3v1 and RIFF INFO readers. Decoding tries plain ASCII first, then
 * strict UTF-8, then the legacy code page. That code page comes from a process-wide atomic
 * override, or else from the locale. The handler objects are statics installed once, and from then
 * on TagLib passes the legacy text of those three tag kinds to DecodeLegacyTagText.
 */
#include "library/legacytext.h"

#include "util/codepage.h"

#include <QStringDecoder>

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>

#include <atomic>
#include <mutex>

namespace {
// 0 means no override; it is read and written from any thread without a lock.
std::atomic<int> CodePageOverride{0};

QByteArray UpToZero(const QByteArray& bytes)
{
    // Fixed-size fields such as ID3v1 are padded with zero bytes, so the text ends at the first
    // one.
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

bool IsAscii(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

TagLib::String ToTagLib(const QString& text)
{
    // The text crosses into TagLib as UTF-8 bytes, so no character is lost on the way from
    // QString.
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

QByteArray ToBytes(const TagLib::ByteVector& data)
{
    return QByteArray(data.data(), qsizetype(data.size()));
}

class TId3v2Latin1Handler : public TagLib::ID3v2::Latin1StringHandler
{
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override
    {
        return ToTagLib(DecodeLegacyTagText(ToBytes(data)));
    }
};

class TId3v1Handler : public TagLib::ID3v1::StringHandler
{
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override
    {
        return ToTagLib(DecodeLegacyTagText(ToBytes(data)));
    }
    TagLib::ByteVector render(const TagLib::String& text) const override
    {
        // The TagLib string reaches QString through its wide form, then becomes code-page bytes
        // for the file.
        const QByteArray bytes = EncodeLegacyTagText(QString::fromStdWString(text.toWString()));
        return TagLib::ByteVector(bytes.constData(), unsigned(bytes.size()));
    }
};

class TRiffInfoHandler : public TagLib::RIFF::Info::StringHandler
{
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override
    {
        return ToTagLib(DecodeLegacyTagText(ToBytes(data)));
    }
    TagLib::ByteVector render(const TagLib::String& text) const override
    {
        const QByteArray bytes = EncodeLegacyTagText(QString::fromStdWString(text.toWString()));
        return TagLib::ByteVector(bytes.constData(), unsigned(bytes.size()));
    }
};
} // namespace

int LegacyTagCodePage()
{
    const int chosen = CodePageOverride.load();
    // Only a value above zero overrides; 0 or a negative value falls back to the locale.
    return chosen > 0 ? chosen : LocalCodePage();
}

void SetLegacyTagCodePage(int codePage)
{
    CodePageOverride = codePage;
}

QString DecodeLegacyTagText(const QByteArray& bytes)
{
    const QByteArray text = UpToZero(bytes);
    // Bytes below 0x80 decode the same as Latin-1 and as UTF-8, so such text needs no choice of
    // encoding.
    if (IsAscii(text))
        return QString::fromLatin1(text).trimmed();
    // A stateless decoder makes hasError reflect this text alone, so any invalid sequence sends
    // the bytes to the code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8(text);
    if (!utf8.hasError())
        return asUtf8.trimmed();
    return ConvertToUnicode(text, LegacyTagCodePage()).trimmed();
}

QByteArray EncodeLegacyTagText(const QString& text)
{
    return ConvertFromUnicode(text, LegacyTagCodePage());
}

void InstallLegacyTagDecoding()
{
    static std::once_flag installed;
    // call_once lets concurrent first calls install the handlers exactly once.
    std::call_once(installed, [] {
        // TagLib keeps the pointers for the life of the process.
        static const TId3v2Latin1Handler id3v2;
        static const TId3v1Handler id3v1;
        static const TRiffInfoHandler riffInfo;
        TagLib::ID3v2::Tag::setLatin1StringHandler(&id3v2);
        TagLib::ID3v1::Tag::setStringHandler(&id3v1);
        TagLib::RIFF::Info::Tag::setStringHandler(&riffInfo);
    });
}
