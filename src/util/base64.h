#pragma once
#include <QByteArray>

// Standard-alphabet Base64 decoding that is lenient the way embedded book images need:
// CR and LF are skipped, decoding stops at the first other character outside the alphabet
// (such as "=" or a blank), and only complete bytes are returned.
QByteArray Base64Decode(const QByteArray& text);
