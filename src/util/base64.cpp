/*
 * Decodes Base64 by shifting six bits per alphabet character into an accumulator and emitting a
 * byte each time eight bits are pending.
 */
#include "util/base64.h"

namespace {
int SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

QByteArray Base64Decode(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    quint32 accumulator = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '\r' || c == '\n')
            continue;
        const int sextet = SextetOf(c);
        if (sextet < 0)
            break;
        accumulator = (accumulator << 6) | quint32(sextet);
        bits += 6;
        // For "TW" (19, 22) the accumulator is 1238 with 12 bits; after subtracting 8, 1238 >> 4
        // gives 0x4D, and 4 bits wait.
        if (bits >= 8) {
            bits -= 8;
            out.append(char((accumulator >> bits) & 0xFF));
        }
    }
    return out;
}
