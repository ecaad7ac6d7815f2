/*
 * Turns the match offsets a scan delivers in batches into table rows, and fetches the text around
 * a match only when it is asked for. start() takes an id from the viewer, and arrived(),
 * finished() and stopped() ignore signals with another id, so a scan that was replaced cannot add
 * to the new list. Asking for a context cell leads from data() to line(), which requests a read
 * and returns null; lineRead() later decodes the bytes, keeps the line and reports the cell
 * changed, so that it is drawn again. The line and read tables are mutable because this begins in
 * a const method.
 */
#include "FindAllResults.h"

#include "BlockText.h"
#include "Platform.h"
#include "ReadFailure.h"
#include "ViewerWindow.h"

#include <QLocale>

namespace {
// Bytes read before and after a match for its line; even, so that UTF-16
// stays on its code units. More after: the line reads on from the match.
constexpr qint64 BytesBefore = 64;
constexpr qint64 BytesAfter = 192;
// Characters of the line shown before a match at most.
constexpr qsizetype ShownBefore = 24;
// Bytes read from a match's start at most: an expression's matches may be
// as long as the file, and the line shows only their start.
constexpr qint64 MatchBytesRead = 1024;
// Lines kept: a few screens of rows.
constexpr int KeptLines = 256;

QString decoded(const QByteArray &bytes, qsizetype from, qsizetype to, TextEncoding encoding)
{
    // Clamped so that a caller may name a range reaching past the bytes read; one wholly outside
    // gives an empty string.
    from = std::clamp<qsizetype>(from, 0, bytes.size());
    to = std::clamp<qsizetype>(to, from, bytes.size());
    const std::u16string text = decodeBytes(reinterpret_cast<const unsigned char *>(bytes.constData()) + from,
        static_cast<std::size_t>(to - from), encoding);
    QString s(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
    // One line: tabs and other controls show as dots.
    for (QChar &c : s)
        if (c.unicode() < 0x20 && c != QLatin1Char('\n'))
            c = QChar(0xB7);
    return s;
}

QString grouped(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}
} // namespace

FindAllResults::FindAllResults(ViewerWindow *viewer)
    : FindAllList(viewer)
    , m_viewer(viewer)
{
    connect(viewer, &ViewerWindow::matchesFound, this, &FindAllResults::arrived);
    connect(viewer, &ViewerWindow::findAllFinished, this, &FindAllResults::finished);
    connect(viewer, &ViewerWindow::findAllStopped, this, &FindAllResults::stopped);
    connect(viewer, &ViewerWindow::rangeRead, this, &FindAllResults::lineRead);
    // Lines read in another encoding are read again.
    connect(viewer, &ViewerWindow::encodingChanged, this, [this] {
        m_lines.clear();
        if (rowCount() > 0)
            emit dataChanged(index(0, ContextColumn), index(rowCount() - 1, ContextColumn));
    });
}

void FindAllResults::start(const SearchPattern &pattern)
{
    beginResetModel();
    m_offsets.clear();
    m_lines.clear();
    // Reads still under way belong to the old offsets; with their ids forgotten, lineRead() drops
    // them when they arrive.
    m_reading.clear();
    m_pattern = pattern;
    m_reached = m_end = 0;
    m_ending = FindAllEnd();
    m_id = m_viewer ? m_viewer->findAll(pattern) : 0;
    // An id of 0 means no scan was begun, and the list then counts as done with no matches.
    m_state = m_id ? State::Running : State::Done;
    endResetModel();
    emit summaryChanged();
}

void FindAllResults::stop()
{
    // The state is left alone here: it becomes Stopped when the viewer's findAllStopped comes back
    // with this id.
    if (m_viewer && m_id)
        m_viewer->stopFindAll();
}

void FindAllResults::arrived(unsigned id, const MatchesFound &batch)
{
    if (id != m_id)
        return;
    const int before = rowCount();
    m_offsets.append(batch.starts.data(), batch.starts.size());
    const int after = rowCount();
    // rowCount() stops at the int maximum while count() goes on, so a batch past that limit adds
    // matches to the summary but no rows.
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        endInsertRows();
    }
    m_reached = batch.reached;
    m_end = batch.end;
    emit summaryChanged();
}

void FindAllResults::finished(unsigned id, const FindAllEnd &end)
{
    if (id != m_id)
        return;
    // isRunning() goes by the id, so it is cleared before summaryChanged() makes listeners ask
    // again.
    m_id = 0;
    m_ending = end;
    m_state = end.readError ? State::ReadError : State::Done;
    emit summaryChanged();
}

void FindAllResults::stopped(unsigned id)
{
    if (id != m_id)
        return;
    m_id = 0;
    m_state = State::Stopped;
    emit summaryChanged();
}

QString FindAllResults::summary() const
{
    const qint64 n = count();
    const QString matches = grouped(n) + (n == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"));
    // With 450 of 1000 bytes reached this gives 45. Until the first batch has told the end it is
    // 0, and the division is avoided.
    const int percent = m_end > 0 ? static_cast<int>(std::min<qint64>(m_reached * 100 / m_end, 100)) : 0;
    switch (m_state) {
    case State::Idle:
        return QString();
    case State::Running:
        return matches + QStringLiteral(" so far — ") + QString::number(percent) + QStringLiteral(" %");
    case State::Done:
        return matches;
    case State::Stopped:
        return matches + QStringLiteral(", stopped at ") + QString::number(percent) + QStringLiteral(" %");
    case State::ReadError:
        return matches + QStringLiteral("; ")
            + QString::fromStdString(readFailureMessage(m_ending.offset, m_ending.error));
    }
    return matches;
}

int FindAllResults::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(std::min<qint64>(count(), std::numeric_limits<int>::max()));
}

FindAllList::Match FindAllResults::matchAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return { m_viewer, offsetAt(row), matchEndAt(row) };
}

QVariant FindAllResults::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const qint64 offset = offsetAt(index.row());
    // Relies on the offset and hex columns being the first two in Column.
    if (role == Qt::TextAlignmentRole && index.column() <= HexColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == FileColumn && m_viewer)
        return platform::DisplayName(m_viewer->caption()); // the column shows the name only
    if (role != Qt::DisplayRole && role != MatchSpanRole && role != Qt::AccessibleTextRole)
        return QVariant();
    switch (index.column()) {
    case OffsetColumn:
        return role == MatchSpanRole ? QVariant() : QVariant(QString::number(offset));
    case HexColumn:
        return role == MatchSpanRole ? QVariant()
                                     : QVariant(QStringLiteral("0x") + QString::number(offset, 16).toUpper());
    case FileColumn:
        return role == MatchSpanRole || !m_viewer
            ? QVariant()
            : QVariant(platform::DisplayName(platform::ExtractFileName(m_viewer->caption())));
    case ContextColumn: {
        // The pointer leads into m_lines, so it is good only until that hash is next changed; it
        // is used at once and not kept.
        const Line *l = line(index.row());
        if (!l)
            return role == MatchSpanRole ? QVariant() : QVariant(QStringLiteral("…"));
        if (role == MatchSpanRole)
            return QPoint(l->matchFirst, l->matchLength);
        return l->text;
    }
    }
    return QVariant();
}

qint64 FindAllResults::matchEndAt(int row) const
{
    const auto it = m_lines.constFind(row);
    // Only the starts are stored, so the true length is known just for rows whose line is at hand.
    // The end given for a row may therefore change once its line is read, or after the kept lines
    // are dropped.
    const qint64 bytes = it != m_lines.cend() ? it->matchBytes : static_cast<qint64>(m_pattern.shortest());
    return offsetAt(row) + bytes;
}

// The row's line, or null while it is read.
const FindAllResults::Line *FindAllResults::line(int row) const
{
    const auto it = m_lines.constFind(row);
    if (it != m_lines.cend())
        return &*it;
    // A row may be drawn many times before its bytes arrive; one read for it is enough.
    if (!m_viewer || std::find(m_reading.cbegin(), m_reading.cend(), row) != m_reading.cend())
        return nullptr;
    const qint64 offset = offsetAt(row);
    // For a match at 1000 and a longest pattern of 4 bytes, 64 + 4 + 192 = 260 bytes are read from
    // 936. For one at 10 the read starts at 0 and takes 10 + 4 + 192 = 206.
    const qint64 from = std::max<qint64>(0, offset - BytesBefore);
    const qint64 matchBytes = std::min(static_cast<qint64>(m_pattern.longest()), MatchBytesRead);
    const unsigned id = m_viewer->readRange(from, offset - from + matchBytes + BytesAfter);
    // Without an id no read is noted, so the row asks again the next time it is drawn.
    if (id)
        m_reading.insert(id, row);
    return nullptr;
}

void FindAllResults::lineRead(const RangeRead &range)
{
    // An id not in the table is a read for someone else, or one from before start().
    const auto it = m_reading.find(range.id);
    if (it == m_reading.end())
        return;
    const int row = *it;
    m_reading.erase(it);
    if (row >= rowCount() || !m_viewer)
        return;
    const qint64 offset = offsetAt(row);
    // The match's place within the bytes read, 1000 - 936 = 64 in the example of line(). A match
    // near the file's start has fewer bytes before it.
    const auto at = static_cast<qsizetype>(offset - range.offset);
    if (at < 0 || at > range.bytes.size())
        return;
    std::size_t length = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(range.bytes.constData());
    // The pattern is matched again at the known start to learn the match's length. If it is not
    // found right there in the bytes at hand, the shortest length stands in.
    const std::size_t hit
        = m_pattern.findIn(bytes + at, static_cast<std::size_t>(range.bytes.size() - at), offset, &length);
    if (hit != 0)
        length = m_pattern.shortest();
    // Asked for now rather than when the read began, so bytes that were under way during a change
    // of encoding are decoded in the new one.
    const TextEncoding encoding = m_viewer->encoding();
    QString before = decoded(range.bytes, 0, at, encoding);
    const QString match = decoded(range.bytes, at, at + static_cast<qsizetype>(length), encoding);
    QString after = decoded(range.bytes, at + static_cast<qsizetype>(length), range.bytes.size(), encoding);
    // The line the match is on, from a little before the match, so that the
    // match shows however narrow the column.
    before = before.mid(before.lastIndexOf(QLatin1Char('\n')) + 1);
    // Of 64 characters before the match the last 24 are kept behind an ellipsis, so the match then
    // begins at character 25.
    if (before.size() > ShownBefore)
        before = QChar(0x2026) + before.right(ShownBefore);
    after.truncate(after.indexOf(QLatin1Char('\n')) < 0 ? after.size() : after.indexOf(QLatin1Char('\n')));
    Line l;
    l.text = before + match + after;
    // Only the match itself can still hold newlines here. Each is replaced by a single character,
    // so the span below stays right.
    l.text.replace(QLatin1Char('\n'), QChar(0xB7));
    l.matchFirst = static_cast<int>(before.size());
    l.matchLength = static_cast<int>(match.size());
    l.matchBytes = static_cast<qint64>(length);
    // Emptied as a whole at 256 lines, which needs no record of which line was used last.
    if (m_lines.size() >= KeptLines)
        m_lines.clear(); // the rows on screen ask again
    m_lines.insert(row, l);
    const QModelIndex changed = index(row, ContextColumn);
    emit dataChanged(changed, changed);
}
