#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

namespace core {

// Writes a file whole or not at all: `write` fills a file beside the target, which is
// renamed over it only when every byte handed to `file` is on the disk, so an existing
// file is kept on any failure, a disk that fills midway included. A target that is not
// a regular file is refused first (checkRegularFileTarget).
void writeWholeFile(const QString& path, const std::function<void(QIODevice& file)>& write);

// Throws when `path` names something other than a regular file (symbolic links followed):
// the rename that ends writeWholeFile would turn a device or a FIFO into a plain file. A
// caller can check before any work.
void checkRegularFileTarget(const QString& path);

} // namespace core
