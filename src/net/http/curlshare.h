#pragma once
// Process-wide libcurl state: global initialisation and one share handle so that every
// request, whatever thread runs it, reuses DNS answers and TLS sessions. Connections are not
// shared: each request opens its own.
#include <curl/curl.h>

// Initialises libcurl once (thread-safe); every user of libcurl calls it before its first
// handle.
void EnsureCurlGlobal();

// Initialises libcurl once (thread-safe) and returns the shared handle, which lives until
// the process exits (null from then on).
CURLSH* CurlShareHandle();

// Easy handles are pooled instead: a handle keeps its own open connections, and the pool
// hands each handle to one request at a time, so keep-alive works across requests and
// threads without sharing a connection between threads.
// Takes an idle handle (reset to defaults, its connections kept) or makes a new one;
// null when libcurl can not make one.
CURL* TakeCurlHandle();
// Gives the handle back for reuse (or frees it when enough are idle, or once the process
// is exiting).
void ReturnCurlHandle(CURL* curl);
