#pragma once
// Process-wide libcurl state: global initialisation and one share handle so that every
// request, whatever thread runs it, reuses DNS answers, open connections and TLS sessions.
#include <curl/curl.h>

// Initialises libcurl once (thread-safe) and returns the shared handle; never freed.
CURLSH* CurlShareHandle();
