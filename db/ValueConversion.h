#pragma once

#include <QVariant>

namespace db {

class SystemZone;

// How the data set turns what the server sends into values, and what the program writes
// into the form reading gives. `type` is the client library's field type.
bool isIntegerType(int type);
bool isDateTimeType(int type);

// A column's value from the text the server sent (`data` null for NULL, which gives a
// null value). Date-times are times of day in `zone`.
QVariant valueFromText(int type, const char* data, unsigned long length, const SystemZone& zone);

// Brings a written value to the form that reading the column gives, so that a value set
// back to what was read counts as unchanged.
QVariant normalizedValue(int type, const QVariant& value);

// Equal values; a null one equals only a null one.
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace db
