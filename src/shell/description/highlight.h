#pragma once
// Marking the words of the item filter in page markup. Pure function, any thread.
#include <QString>

// The markup with every occurrence (ignoring letter case) of every blank-separated word of
// filter wrapped in a yellow span that shows the word as typed. Only text between tags is
// touched: tags, attribute values (link addresses) and character entities stay intact. An
// empty filter returns the markup unchanged.
QString Highlight(const QString& markup, const QString& filter);
