#pragma once

#include <QString>

// The text the error box shows: a full stop is added unless the text already ends in a
// character that sorts at or before "." (such as ".", ")" or "!").
QString errorBoxText(const QString& text);
