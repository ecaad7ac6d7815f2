#pragma once
// The matches a Find all lists in one viewer window's file, as a table:
// offset, offset in hex, file and a line around the match in the window's
// encoding. Holds only the offsets; a row's line is read through the
// window's reader when the row is drawn, and kept while few are.

#include "FileReader.h"
#include "FindAllList.h"
#include "OffsetList.h"
#include "SearchPattern.h"

#include <QHash>
#include <QPointer>

class ViewerWindow;

class FindAllResults : public FindAllList {
    Q_OBJECT
public:
    // Lists the matches found in viewer's file; it is the results' parent.
    explicit FindAllResults(ViewerWindow *viewer);

    ViewerWindow *viewer() const { return m_viewer; }
    // Forgets the list and finds every match of pattern anew.
    void start(const SearchPattern &pattern);
    // Stops the scan; what was found stays listed.
    void stop();
    bool isRunning() const override { return m_id != 0; }
    // Stopped before the end (Esc, or stop()).
    bool wasStopped() const { return m_state == State::Stopped; }
    qint64 count() const override { return static_cast<qint64>(m_offsets.size()); }
    qint64 offsetAt(int row) const { return m_offsets.at(static_cast<std::size_t>(row)); }
    // Where the match of row ends: its length as read, else the pattern's shortest.
    qint64 matchEndAt(int row) const;
    // Bytes of the file scanned, of those to scan; a finished scan has
    // scanned them all.
    qint64 bytesScanned() const { return m_state == State::Done ? m_end : m_reached; }
    qint64 bytesToScan() const { return m_end; }
    QString summary() const override;
    Match matchAt(int row) const override;
    bool lists(const ViewerWindow *viewer) const override { return viewer && viewer == m_viewer; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Line {
        QString text;
        int matchFirst = 0, matchLength = 0;
        qint64 matchBytes = 0;
    };
    void arrived(unsigned id, const MatchesFound &batch);
    void finished(unsigned id, const FindAllEnd &end);
    void stopped(unsigned id);
    void lineRead(const RangeRead &range);
    const Line *line(int row) const;

    QPointer<ViewerWindow> m_viewer;
    SearchPattern m_pattern;
    OffsetList m_offsets;
    unsigned m_id = 0; // the running scan's
    qint64 m_reached = 0, m_end = 0;
    enum class State { Idle, Running, Done, Stopped, ReadError } m_state = State::Idle;
    FindAllEnd m_ending;
    mutable QHash<int, Line> m_lines; // rows lately drawn
    mutable QHash<unsigned, int> m_reading; // read id: row
};
