#pragma once
// The viewer window: one sub-window per open file. Owns the file's reader,
// which reads on a thread of its own: the window asks for a block and shows
// it when it arrives, so it never waits on the file. Shows the current block
// as a hex page or as text, pages, jumps and searches. It knows nothing of
// the window that holds it: it reports what happens through its signals,
// which the holder connects.

#include "BlockMarks.h"
#include "ByteSelection.h"
#include "FileReader.h"
#include "FileState.h"
#include "SearchPattern.h"
#include "TextEncoding.h"
#include "TypedPosition.h"

#include <QByteArray>
#include <QMdiSubWindow>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Desktop;
class HexPageView;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QVBoxLayout;
class TextPageView;
class WheelPaging;

class ViewerWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    // A window without a reader: stays empty. Its caption is "MDI Child".
    // Its beeps and messages go through desktop.
    explicit ViewerWindow(Desktop &desktop, QWidget *parent = nullptr);
    // A window on a file: its reader opens it and reads block 0 once open()
    // is called; the page shows when the block arrives.
    ViewerWindow(Desktop &desktop, const QByteArray &fileName, QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // Starts the reader. Done apart from construction so that the holder
    // sees what happens through the signals it has connected.
    void open();
    // Where the window opens, once the file's size is known: the block that
    // holds that position (by default the first). Set before open().
    void setStartPosition(const TypedPosition &position) { m_startPosition = position; }

    // The caption as a byte string: the file name as given, or "MDI Child".
    const QByteArray &caption() const { return m_caption; }
    void setCaption(const QByteArray &caption);
    // What the lists of open files call this window: the caption's last
    // path component.
    QByteArray entryName() const;

    // Why the window shows no file: a line on its page and its tool tip.
    void showOpenFailure(const QString &reason);
    // That line, or empty for a window that shows its file.
    const QString &openFailure() const { return m_openFailure; }

    // What the window knows of its file, or null for a window without one.
    const FileState *reader() const { return m_fileReader ? &m_file : nullptr; }
    // What the window has to say of its file now: that a block is on its
    // way, or could not be read whole, or else what its source said last;
    // empty when all is well.
    QString currentNotice() const;
    // What the file's source has to say (a pipe that ended): said at once,
    // and whenever nothing else is to be said.
    void setSourceNote(const QString &note);
    // True while a block asked for, or the size Reload asked for, has not
    // arrived yet.
    bool isReading() const { return m_readPending || m_reloading; }
    // Where the current block starts (0 without a reader).
    [[nodiscard]] int64_t blockOffset() const;

    // The view the block is shown in: one of the two exists at a time.
    bool isTextMode() const { return m_textMode; }
    void setTextMode(bool on);
    void toggleView() { setTextMode(!m_textMode); }
    HexPageView *hexPage() const { return m_hexPage; }
    TextPageView *textPage() const { return m_textPage; }

    // The hex view's cursor and selection, as file offsets; none while the
    // text view shows. Kept while the window pages and switches view, and
    // dropped when the file no longer reaches them.
    ByteSelection selection() const { return m_textMode ? ByteSelection {} : m_selection; }
    // Asks the reader for the bytes [offset, offset + length), read on its
    // thread: rangeRead() answers with the id returned (0: no reader, no
    // answer).
    unsigned readRange(qint64 offset, qint64 length);

    // Moves: each asks for the block and returns true, or returns false when
    // refused (nothing changes then). They count from the block last asked
    // for, so that presses made while a read is slow add up, and only the
    // last block wanted is read. A move ends a search running in the window.
    bool pageDown();
    bool pageUp();
    bool goToBlock(int64_t n);
    bool goToPosition(int64_t position);

    // Marks (ViewerMarks.cpp): the blocks marked in this window, by where
    // each starts, kept as long as the window. Marking counts, as the moves
    // do, from the block last asked for. Each returns false when refused
    // (no open file; no mark within the file): nothing changes then.
    bool toggleMark();
    std::vector<int64_t> marks() const { return m_marks.list(); }
    bool goToNextMark();
    bool goToPreviousMark();
    // A mark the file no longer reaches goes to its last block.
    bool goToMark(int64_t offset);

    // Takes the file's size anew (a jump goes as far as the file reaches
    // now); fileSizeChanged() tells when it changed.
    void refreshFileSize();
    // Reads the file's size and the current block anew; when the file shrank
    // below the current block, the window moves to the new last block. A
    // search running in the window stops, as by stopSearch().
    void reload();
    // While on, the window keeps to the end of the file as it grows or
    // shrinks, looking a few times a second. Any move asked for turns it off,
    // and so does the name coming to name another file or none.
    void setFollowingEnd(bool on);
    bool isFollowingEnd() const;

    // The encoding the text view decodes in and typed searches are written
    // in. New windows take the locale's.
    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding encoding);

    // Searches forward from the start of the current block, on the reader's
    // thread; the page follows the search as it goes. Reports the first
    // match's offset, or that there is none, in a message box; the match is
    // then highlighted while the window shows a block that holds any of its
    // bytes. Refused with a beep while a search runs in this window.
    void find(const SearchPattern &pattern);
    // Exactly these bytes.
    void find(const QByteArray &bytes) { find(SearchPattern::exact(bytes.toStdString())); }
    // Searches toward the start for the last match that begins before the
    // match shown, or without one before the current block; reports it as
    // find() does. "Not found" leaves the window on block 0.
    void findBackward(const SearchPattern &pattern);
    // Moves to the next block after the current one (forward) or the last
    // one before it that holds a byte other than 0, found by a search on
    // the reader's thread that skips holes; with none, a beep and a notice,
    // and the window stays. False when refused (no open file, a search
    // running): nothing changes then.
    bool goToData(bool forward);
    // The file offsets [first, second) of the match shown, or {-1, -1}.
    std::pair<int64_t, int64_t> shownMatch() const { return {m_matchBegin, m_matchEnd}; }
    // True once the window has accepted a close (or is being destroyed).
    bool isClosing() const { return m_closing; }
    // True while a search runs in this window.
    bool isSearching() const { return m_searching; }
    // Ends a search running in this window at once, and says where it had
    // come (searchStopped()); a read it waits on finishes unseen.
    void stopSearch();

    // Find all (ViewerFindAll.cpp): lists every match in the file on the
    // reader's thread, while the window pages as it will. Returns the id
    // its answers carry (0: no open file). A Find all running in the window
    // ends, as by stopFindAll().
    unsigned findAll(const SearchPattern &pattern);
    bool isFindingAll() const { return m_findAllId != 0; }
    // Ends the running Find all at once (findAllStopped()).
    void stopFindAll();
    // Goes to the block of begin, the match [begin, end) highlighted there.
    bool showMatchAt(int64_t begin, int64_t end);

signals:
    // A running Find all's matches, in batches, and its end.
    void matchesFound(unsigned id, const MatchesFound &batch);
    void findAllFinished(unsigned id, const FindAllEnd &end);
    void findAllStopped(unsigned id);
    // A Find all started or ended in this window.
    void findAllStateChanged();
    // The current block changed (not sent for each block a search passes:
    // once per block it shows).
    void blockMoved();
    // selection() changed: the bytes from anchor to cursor, both -1 for none.
    void selectionChanged(qint64 anchor, qint64 cursor);
    // Bytes asked for with readRange() have been read.
    void rangeRead(const RangeRead &range);
    // The file's size was taken anew and had changed.
    void fileSizeChanged();
    // Following the end was turned on or off.
    void followingEndChanged(bool on);
    // Something the user should know, for the hint panel; empty once what
    // was said no longer holds (a read that failed and then succeeded).
    void notice(const QString &text);
    // A search started or ended in this window.
    void searchStateChanged();
    // How far a running search has come, in percent of the file; sent with
    // each block it shows.
    void searchProgress(int percent);
    // A search was stopped by stopSearch(); the bytes before offset were
    // searched.
    void searchStopped(qint64 offset);
    // The window's encoding changed.
    void encodingChanged();
    // A hex page was shown; the window's outer size is as given.
    void pageShown(const QSize &windowSize);
    // The text view was made (it is remade after each switch to hex).
    void textPageCreated(QPlainTextEdit *textPage);
    // The file could not be opened: openFailure() says why.
    void openFailed();
    // The window accepted a close: it no longer counts as open.
    void closing();
    // The window is being destroyed; entryName is what it was listed as.
    void destroying(const QByteArray &entryName);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void init();
    // Reading: what the reader answers (ViewerReading.cpp).
    void connectReader();
    void fileOpened(const FileOpened &result);
    void requestBlock(int64_t n, bool measureFirst = false);
    void blockArrived(const BlockRead &block, unsigned request);
    void showArrived(const BlockRead &block);
    void sizeMeasured(qint64 size, NameState name);
    void readingIsSlow();
    void notePage();
    void showBlock(const unsigned char *data, int count);
    void showHex(const unsigned char *data, int count);
    void prepareHexPage();
    void showText(const unsigned char *data, int count);
    void wheelPaged(int blocks);
    // The cursor and the selection (ViewerSelection.cpp).
    void attachHexPage();
    void hexSelectionChanged(qint64 anchor, qint64 cursor);
    void keepSelectionInFile();
    void reportSelection(const ByteSelection &before);
    // Following the end (ViewerReload.cpp).
    void followEnd();
    static QString nameChange(const QString &name, NameState state);
    // The search (ViewerSearch.cpp).
    enum class SearchKind { Forward, Backward, NextData, PreviousData };
    bool startSearch(const SearchPattern &pattern, SearchKind kind);
    void dataSearchFinished(const SearchResult &result);
    void showSearchEnd(const BlockRead &block);
    void endSearchQuietly();
    void searchAdvanced(unsigned id, qint64 reached, const BlockRead &block);
    void searchFinished(unsigned id, const SearchResult &result);
    void showTitle();
    void matchesArrived(unsigned id, const MatchesFound &batch);
    void findAllEnded(unsigned id, const FindAllEnd &end);
    void showMatch();
    QRect matchArea() const;

    QByteArray m_caption;
    Desktop &m_desktop;
    std::unique_ptr<FileReader> m_fileReader; // null for a window without a file
    FileState m_file;
    bool m_textMode = false;
    HexPageView *m_hexPage = nullptr;
    TextPageView *m_textPage = nullptr;
    QWidget *m_client = nullptr;
    QVBoxLayout *m_layout = nullptr;
    WheelPaging *m_wheel = nullptr;
    QLabel *m_failureNote = nullptr;
    QString m_openFailure;
    QString m_readFailure; // why the block shown could not be read whole, or empty
    QString m_readingNote; // that a block is slow to come, or empty
    QString m_sourceNote; // what the source said last, or empty
    QTimer *m_slowRead = nullptr; // runs from a request until a block is slow
    bool m_readPending = false;
    unsigned m_request = 0;   // the newest block request
    int64_t m_wanted = 0;     // the block last asked for, or shown
    std::optional<TypedPosition> m_startPosition;
    bool m_quietIfSame = false; // the block asked for probes the end: shown only if it changed
    bool m_reloading = false; // a measure asked by Reload is due
    bool m_scrollToEnd = false; // a text page turned up shows its end
    QTimer *m_followTimer = nullptr; // runs while the window follows the end
    bool m_closing = false;
    bool m_searching = false;
    unsigned m_searchId = 0;      // the running search's, or the last one's
    int64_t m_searchReached = 0;  // every byte before it has been searched (backward: every match after it)
    int64_t m_searchFrom = 0;     // where the running search started
    SearchKind m_searchKind = SearchKind::Forward;
    TextEncoding m_encoding;
    int64_t m_matchBegin = -1; // the match shown, as file offsets
    int64_t m_matchEnd = -1;
    ByteSelection m_selection; // kept while the text view shows
    unsigned m_rangeId = 0; // the newest readRange()'s
    unsigned m_findAllId = 0; // the running Find all's, or 0
    BlockMarks m_marks;
};
