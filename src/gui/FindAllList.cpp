/*
 * Titles the columns for all kinds of list; a vertical header gets an empty value instead of the
 * row numbers QAbstractTableModel would give.
 */
#include "FindAllList.h"

QVariant FindAllList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case OffsetColumn:
        return QStringLiteral("Offset");
    case HexColumn:
        return QStringLiteral("Hex");
    case FileColumn:
        return QStringLiteral("File");
    case ContextColumn:
        return QStringLiteral("Context");
    }
    return QVariant();
}
