#include "TextPageView.h"

#include "CachedScrollBar.h"
#include "HexPageView.h"
#include "PageAccessibility.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <cstring>

QString blockText(const unsigned char *data)
{
    if (!data)
        return {};
    const auto *text = reinterpret_cast<const char *>(data);
    QString s = QString::fromLatin1(text, static_cast<qsizetype>(std::strlen(text)));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

namespace {

// A decoded block's text as a string, every code unit as it is: a leading
// U+FEFF is a character of the block, not a byte order mark to drop.
QString toQString(const BlockText &text)
{
    return QString(reinterpret_cast<const QChar *>(text.text.data()), static_cast<qsizetype>(text.text.size()));
}

// True when the page's font draws c the same without text shaping: Latin,
// Greek and Cyrillic letters (not combining marks), common punctuation and
// currency signs, the replacement mark, tabs and line ends. Shaping is most
// of the cost of laying a block out, and only does something for other
// scripts, combining marks, joiners and control characters. The text page's
// look test has a row for each range.
bool drawsSameUnshaped(char16_t c)
{
    return (c >= 0x20 && c <= 0x7e) || c == u'\n' || c == u'\t'
        || (c >= 0xa0 && c < 0x300)      // Latin-1, Latin Extended, spacing modifiers
        || (c >= 0x370 && c < 0x483)     // Greek and Coptic, Cyrillic letters
        || (c >= 0x48a && c < 0x530)     // Cyrillic letters and supplement
        || (c >= 0x1e00 && c < 0x2000)   // Latin Extended Additional, Greek Extended
        || (c >= 0x2010 && c < 0x2028)   // dashes, quotes, bullets, ellipsis
        || (c >= 0x2030 && c < 0x205f)   // per mille, primes, more punctuation
        || (c >= 0x20a0 && c < 0x20c1)   // currency signs
        || c == 0xfffd;                  // the mark of a byte that is no character
}

bool needsNoShaping(const std::u16string &text)
{
    for (char16_t c : text)
        if (!drawsSameUnshaped(c))
            return false;
    return true;
}

} // namespace

TextPageView::TextPageView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("textPage"));
    replaceScrollBars();
    // Blocks replace each other; there is nothing to undo.
    document()->setUndoRedoEnabled(false);
    setAccessibleDescription(QStringLiteral("Text view"));
}

void TextPageView::replaceScrollBars()
{
    // The memo pages through its text when the vertical bar's groove is
    // clicked; the new bar keeps that.
    auto *vertical = new CachedScrollBar(Qt::Vertical, this);
    if (metaObject()->indexOfSlot("_q_verticalScrollbarActionTriggered(int)") >= 0)
        connect(vertical, SIGNAL(actionTriggered(int)), this, SLOT(_q_verticalScrollbarActionTriggered(int)));
    setVerticalScrollBar(vertical);
    setHorizontalScrollBar(new CachedScrollBar(Qt::Horizontal, this));
}

void TextPageView::showBytes(const unsigned char *data, int count, TextEncoding encoding, bool defer)
{
    m_pending = data && count > 0 ? decodeBlock(data, static_cast<std::size_t>(count), encoding) : BlockText{};
    m_dirty = true;
    if (!defer)
        flush();
}

void TextPageView::flush()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    replaceText(toQString(m_pending), needsNoShaping(m_pending.text));
    m_shown = std::move(m_pending);
    m_pending = {};
    applyHighlight();
    if (m_shownOffset != m_pendingOffset) {
        m_shownOffset = m_pendingOffset;
        if (m_note.isEmpty())
            setAccessibleName(pageAccessibleName(m_shownOffset));
    }
}

void TextPageView::setPageNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    setAccessibleName(note.isEmpty() ? pageAccessibleName(m_shownOffset) : note);
}

void TextPageView::replaceText(const QString &text, bool unshaped)
{
    // The document's text replaced in one edit, without the reset of the
    // whole document that setPlainText() makes; the memo then shows the
    // new text from its start, as after setPlainText(). Shaping is left
    // out through the text's own format, not the memo's font: a new font
    // would lay the last block out again.
    QTextCharFormat format;
    if (unshaped)
        format.setFontStyleStrategy(QFont::StyleStrategy(font().styleStrategy() | QFont::PreferNoShaping));
    QTextCursor edit(document());
    edit.beginEditBlock();
    // The new text goes in behind the old, which then goes: the memo's
    // caret, wherever it stood in the old text, ends at the start of the
    // new one without being placed again.
    edit.movePosition(QTextCursor::End);
    const int oldEnd = edit.position();
    edit.insertText(text, format);
    edit.setPosition(0);
    edit.setPosition(oldEnd, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    // Nothing is laid out before the edit ends; Qt drops a line's shaped
    // glyphs once it is laid out unless told to keep them, and would shape
    // it again to place the caret and again to draw it.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    edit.endEditBlock();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void TextPageView::setHighlight(int first, int last)
{
    if (first < 0 || last <= first)
        first = last = 0;
    m_highlightFirst = first;
    m_highlightLast = last;
    if (!m_dirty) // else when the memo is filled
        applyHighlight();
}

void TextPageView::applyHighlight()
{
    QList<QTextEdit::ExtraSelection> selections;
    const auto [a, b] = characterRange(m_shown, static_cast<std::size_t>(m_highlightFirst),
                                       static_cast<std::size_t>(m_highlightLast));
    if (b > a) {
        QTextEdit::ExtraSelection match;
        match.cursor = QTextCursor(document());
        match.cursor.setPosition(static_cast<int>(a));
        match.cursor.setPosition(static_cast<int>(b), QTextCursor::KeepAnchor);
        match.format.setBackground(HexPageView::highlight());
        match.format.setForeground(HexPageView::highlightedText());
        selections.append(match);
        // Bring the match into sight.
        QTextCursor caret(document());
        caret.setPosition(static_cast<int>(a));
        setTextCursor(caret);
        ensureCursorVisible();
    }
    setExtraSelections(selections);
}

QRect TextPageView::highlightRect() const
{
    const auto [a, b] = characterRange(m_shown, static_cast<std::size_t>(m_highlightFirst),
                                       static_cast<std::size_t>(m_highlightLast));
    if (b <= a)
        return {};
    QTextCursor start(document());
    start.setPosition(static_cast<int>(a));
    QTextCursor end(document());
    end.setPosition(static_cast<int>(b));
    return cursorRect(start) | cursorRect(end);
}

QString TextPageView::text()
{
    flush();
    return toPlainText();
}

bool TextPageView::event(QEvent *e)
{
    // Page Up and Page Down belong to the main window's paging commands,
    // even while the memo has the focus.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *ke = static_cast<QKeyEvent *>(e);
        if ((ke->key() == Qt::Key_PageUp || ke->key() == Qt::Key_PageDown) && ke->modifiers() == Qt::NoModifier) {
            e->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}
