#pragma once
// The viewer window: one sub-window per open file. Owns the file's block
// reader, shows the current block as a hex page or as text, pages, jumps and
// searches. It knows nothing of the window that holds it: it reports what
// happens through its signals, which the holder connects.

#include "BlockReader.h"
#include "SearchPattern.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QMdiSubWindow>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class Desktop;
class FileScan;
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
    // Its messages and the search's event turns go through desktop.
    explicit ViewerWindow(Desktop &desktop, QWidget *parent = nullptr);
    // A window on a file: opens it and shows block 0 once open() is called.
    ViewerWindow(Desktop &desktop, const QByteArray &fileName, QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // Reads and shows the first block. Done apart from construction so that
    // the holder sees the first page through the signals it has connected.
    void open();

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

    // The reader, or null for a window without one.
    const BlockReader *reader() const { return m_reader.get(); }
    // Where the current block starts (0 without a reader).
    [[nodiscard]] int64_t blockOffset() const;

    // The view the block is shown in: one of the two exists at a time.
    bool isTextMode() const { return m_textMode; }
    void setTextMode(bool on);
    void toggleView() { setTextMode(!m_textMode); }
    HexPageView *hexPage() const { return m_hexPage; }
    TextPageView *textPage() const { return m_textPage; }

    // Moves; each returns the block read, or null when refused (nothing
    // changes then).
    const unsigned char *pageDown();
    const unsigned char *pageUp();
    const unsigned char *goToBlock(int64_t n);
    const unsigned char *goToPosition(int64_t position);

    // Takes the file's size anew (a search or a jump goes as far as the file
    // reaches now); fileSizeChanged() tells when it changed.
    void refreshFileSize() { takeNewSize(); }
    // Reads the file's size and the current block anew; when the file shrank
    // below the current block, the window moves to the new last block.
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

    // Searches forward from the start of the current block and reports the
    // first match's offset, or that there is none, in a message box. The
    // match is then highlighted while the window shows a block that holds
    // any of its bytes. Called while a search runs in this window, it ends
    // that one and starts once it has unwound, so searches never pile up on
    // the stack.
    void find(const SearchPattern &pattern);
    // Exactly these bytes.
    void find(const QByteArray &bytes) { find(SearchPattern::exact(bytes.toStdString())); }
    // The file offsets [first, second) of the match shown, or {-1, -1}.
    std::pair<int64_t, int64_t> shownMatch() const { return {m_matchBegin, m_matchEnd}; }
    // True once the window has accepted a close (or is being destroyed).
    bool isClosing() const { return m_closing; }
    // True while a search runs in this window.
    bool isSearching() const { return m_searchDepth > 0; }
    // Ends a search running in this window where it stands, and says where.
    void stopSearch()
    {
        ++m_searchGeneration;
        m_stopAsked = true;
    }

signals:
    // The current block changed (not sent for each block a search passes:
    // once per display update while it runs).
    void blockMoved();
    // The file's size was taken anew and had changed.
    void fileSizeChanged();
    // Following the end was turned on or off.
    void followingEndChanged(bool on);
    // Something the user should know, for the hint panel; empty once what
    // was said no longer holds (a read that failed and then succeeded).
    void notice(const QString &text);
    // A search started or ended in this window.
    void searchStateChanged();
    // How far a running search has come, in percent of the file; sent once
    // per display update.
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
    // The window accepted a close: it no longer counts as open.
    void closing();
    // The window is being destroyed; entryName is what it was listed as.
    void destroying(const QByteArray &entryName);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void init();
    void showBlock(const unsigned char *data, int count);
    void noteReadResult();
    void showHex(const unsigned char *data, int count);
    void prepareHexPage();
    void showText(const unsigned char *data, int count);
    void afterMove();
    void flushDisplay();
    void wheelPaged(int blocks);
    // Reload and following the end (ViewerReload.cpp).
    bool takeNewSize();
    void rereadBlock(int64_t n);
    void followEnd();
    QString nameChange() const;
    std::optional<QString> walk(const SearchPattern &pattern);
    void showTitle();
    void showMatch();
    QRect matchArea() const;

    QByteArray m_caption;
    Desktop &m_desktop;
    std::unique_ptr<BlockReader> m_reader;
    bool m_textMode = false;
    HexPageView *m_hexPage = nullptr;
    TextPageView *m_textPage = nullptr;
    QWidget *m_client = nullptr;
    QVBoxLayout *m_layout = nullptr;
    WheelPaging *m_wheel = nullptr;
    QLabel *m_failureNote = nullptr;
    QString m_openFailure;
    QString m_readFailure; // why the block shown could not be read whole, or empty
    QTimer *m_followTimer = nullptr; // runs while the window follows the end
    bool m_closing = false;
    int m_searchDepth = 0;
    unsigned m_searchGeneration = 0;
    bool m_stopAsked = false;
    std::unique_ptr<FileScan> m_scan;            // the running search's reads, on the reader's file
    std::optional<SearchPattern> m_queuedSearch; // asked for while a search ran
    unsigned m_moves = 0;           // counts every move of the block
    bool m_positionPending = false; // blockMoved() owed once the display is updated
    TextEncoding m_encoding;
    int64_t m_matchBegin = -1; // the match shown, as file offsets
    int64_t m_matchEnd = -1;
};
