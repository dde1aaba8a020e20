#pragma once

#include "core/AppError.h"

#include <QString>

namespace db {

// What a Galera node out of its group answers to a statement ("WSREP has not yet prepared
// node for application use").
inline constexpr unsigned NodeNotReadyError = 1047;

// What kind of failure the server's or client library's `errorNumber` is. A deadlock on
// one server and, on a cluster, a write that lost to another node's write of the same row
// (certification failure) are both a WriteConflict: either way the transaction was rolled
// back.
AppError::Kind errorKind(unsigned errorNumber);
// The error the server's or client library's `errorNumber` and `serverText` make: the
// cause and what to do, with the number (a refusal the program has no words for keeps the
// server's own), the kind, and the server's words as details.
AppError errorFor(unsigned errorNumber, const QString& serverText);

} // namespace db
