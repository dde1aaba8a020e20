#pragma once

#include <QString>

namespace data {

// One text field of the program's CSV files (";" between fields). A text that a spreadsheet
// would take for a formula (= + - @, a tab or a carriage return first) gets an apostrophe
// in front, inside the quotes, so that it opens as the text it is. A field that holds the
// separator, a quote or a line break is quoted, its quotes doubled. Only text goes through
// here: numbers keep their sign.
QString csvField(const QString& text);

} // namespace data
