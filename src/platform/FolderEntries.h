#pragma once
// A folder's entries whose names are not text. Qt lists a folder through
// names it holds as QStrings, and leaves out every entry whose name is not
// UTF-8: such a name would not come back to the same bytes. These entries
// are read here by their bytes, without opening any of them.

#include <QByteArray>
#include <QDateTime>

#include <functional>
#include <vector>

class QObject;

namespace platform {

struct NonTextEntry {
    enum class Kind { File, Folder, Other };
    QByteArray name; // as the system spells it
    Kind kind = Kind::Other; // through symbolic links; Other for devices, FIFOs and broken links
    qint64 size = 0;
    QDateTime modified;
};

// Whether name comes back from a QString as the same bytes.
[[nodiscard]] bool isTextName(const QByteArray &name);

// The entries of folder whose names are not text, folders first, each
// group in the order of the names as shown.
[[nodiscard]] std::vector<NonTextEntry> nonTextEntries(const QByteArray &folder);

// The same, read on a thread of its own, since a folder on a network can
// keep a read waiting; done then runs on receiver's thread, unless receiver
// is gone by then.
void readNonTextEntries(
    const QByteArray &folder, QObject *receiver, std::function<void(std::vector<NonTextEntry>)> done);

} // namespace platform
