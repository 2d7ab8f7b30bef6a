#pragma once
// Where the online library lives and how its search address is formed. Any thread.
#include <QString>

// The library site's root ("scheme://host[:port]", no trailing slash). PLOXA_BOOKS_URL
// overrides the built-in host, so a reference site on loopback can stand in for it.
QString BookSiteRoot();

// root + "/booksearch?ask=" + the query's UTF-8 bytes form-encoded.
QString BookSearchUrl(const QString& siteRoot, const QString& query);
