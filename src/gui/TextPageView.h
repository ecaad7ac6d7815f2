#pragma once
// The text view: a read-only memo in which the block shows as text, decoded
// in the window's encoding.

#include "BlockText.h"

#include <QPlainTextEdit>

// The text view: a read-only memo in which a block shows as text.
class TextPageView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextPageView(QWidget *parent);

    // Shows the count bytes as text in the encoding (null: empty). With
    // defer the memo is filled at the next flush() instead, so a fast walk
    // through many blocks fills it once per frame.
    void showBytes(const unsigned char *data, int count, TextEncoding encoding, bool defer = false);
    // Highlights the characters that hold any of the bytes [first, last) of
    // the block shown; first == last (or negative) highlights none.
    void setHighlight(int first, int last);
    // Where the highlighted text lies in the viewport, or an empty area.
    QRect highlightRect() const;
    void flush();
    // The offset of the block shown next, which names the memo to assistive
    // technology once it shows that block.
    void setPageOffset(qint64 offset) { m_pendingOffset = offset; }
    // A word about the page that assistive technology says instead of its
    // offset (a read that failed); empty: the offset again.
    void setPageNote(const QString &note);

    // What the memo shows once filled.
    QString text();

protected:
    bool event(QEvent *e) override;

private:
    void replaceScrollBars();
    void replaceText(const QString &text, bool unshaped);

    BlockText m_pending;
    BlockText m_shown; // the text in the memo, with its byte offsets
    int m_highlightFirst = 0, m_highlightLast = 0;
    bool m_dirty = false;
    void applyHighlight();
    qint64 m_pendingOffset = 0;
    qint64 m_shownOffset = -1;
    QString m_note;
};

// Turns a block's bytes (up to the first zero) into the memo's text: each
// byte one character (Latin-1), CR LF and LF end lines.
QString blockText(const unsigned char *data);
