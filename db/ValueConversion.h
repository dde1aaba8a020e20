#pragma once

#include <QVariant>

class QTimeZone;

namespace db {

// How the data set turns what the server sends into values, and what the program writes
// into the form reading gives. `type` is the client library's field type.
bool isIntegerType(int type);
bool isDateTimeType(int type);

// The system's zone, asked for again after a minute or when TZ changes: a local date-time
// made row by row asks the C library for the zone, and asking Qt for it reads the zone's
// file, each of which costs more than reading a whole row.
const QTimeZone& systemZone();

// A column's value from the text the server sent (`data` null for NULL, which gives a
// null value). `zone` is the system's zone (local time when it is not valid).
QVariant valueFromText(int type, const char* data, unsigned long length, const QTimeZone& zone);

// Brings a written value to the form that reading the column gives, so that a value set
// back to what was read counts as unchanged.
QVariant normalizedValue(int type, const QVariant& value);

// Equal values; a null one equals only a null one.
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace db
