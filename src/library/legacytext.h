#pragma once
// Texts that tags carry without saying their encoding (ID3v1 fields, ID3v2 frames marked
// Latin-1, WAV INFO chunks). Windows taggers wrote them in the user's 8-bit code page, so they
// are decoded with the legacy code page of the locale (windows-1251 for Russian and Ukrainian
// users) rather than as Latin-1; bytes that form valid UTF-8 with non-ASCII letters are taken
// as UTF-8, which many newer taggers write there. Any thread.
#include <QByteArray>
#include <QString>

// The code page used for legacy tag text: by default the locale's (util/codepage.h).
int LegacyTagCodePage();
// Overrides the code page for the whole process (tests, a setting); 0 returns to the locale's.
void SetLegacyTagCodePage(int codePage);

// The text of the bytes up to the first zero byte, surrounding blanks removed.
QString DecodeLegacyTagText(const QByteArray& bytes);
// The text in the legacy tag code page.
QByteArray EncodeLegacyTagText(const QString& text);

// Makes TagLib decode legacy texts with DecodeLegacyTagText. Idempotent; called by the tag
// readers before they open a file.
void InstallLegacyTagDecoding();
