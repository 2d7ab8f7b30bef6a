#pragma once
// How a THttpClient talks to servers. Plain values, copied into every request's client.
#include <QString>

// The browser identity every request of the program sends.
inline constexpr char DefaultUserAgent[] =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.9.0.3) Gecko/2008092417 Firefox/3.0.3";

struct THttpSettings
{
    QString UserAgent = QString::fromLatin1(DefaultUserAgent);
    // Sent as Accept-Language when not empty (see acceptlanguage.h).
    QString AcceptLanguage;
    // Ask for "Accept-Encoding: gzip" and decode the body.
    bool AcceptGzip = true;
    bool FollowRedirects = true;
    // A longer chain fails; this is what ends a redirect loop.
    int MaxRedirects = 20;
    // An extra PEM file of trusted certificates used instead of the system store. Tests
    // point it at their own certificate; verification itself is never switched off.
    QString CaFile;
    // Seconds to establish the connection (0 = libcurl's default of 300).
    int ConnectTimeoutSeconds = 30;
    // A transfer that receives no byte for this many seconds fails, so a server that never
    // answers cannot hold a worker forever (0 = wait forever).
    int StallTimeoutSeconds = 120;
};
