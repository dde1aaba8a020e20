#pragma once

#include <QString>

namespace data {

// One text field of the program's CSV files (";" between fields). A text that a spreadsheet
// would take for a formula (= + - @, a tab or a carriage return first) gets an apostrophe
// in front, inside the quotes, so that it opens as the text it is. A field that holds the
// separator, a quote or a line break is quoted, its quotes doubled. Only text goes through
// here: numbers keep their sign.
QString csvField(const QString& text);

// A CSV text as the program's files hold it: UTF-8 with a byte-order mark, which tells a
// spreadsheet the encoding, written whole or not at all (core::writeWholeFile).
void writeCsvFile(const QString& path, const QString& text);

} // namespace data
