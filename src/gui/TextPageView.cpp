#include "TextPageView.h"

#include "HexPageView.h"
#include "PageAccessibility.h"

#include <QKeyEvent>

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

QString toQString(const BlockText &text)
{
    // Every code unit as it is: a leading U+FEFF is a character of the
    // block, not a byte order mark to drop.
    return QString(reinterpret_cast<const QChar *>(text.text.data()), static_cast<qsizetype>(text.text.size()));
}

QString blockText(const unsigned char *data, int count, TextEncoding encoding)
{
    if (!data || count <= 0)
        return {};
    return toQString(decodeBlock(data, static_cast<std::size_t>(count), encoding));
}

TextPageView::TextPageView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("textPage"));
    setAccessibleDescription(QStringLiteral("Text view"));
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
    setPlainText(toQString(m_pending));
    m_shown = std::move(m_pending);
    m_pending = {};
    applyHighlight();
    if (m_shownOffset != m_pendingOffset) {
        m_shownOffset = m_pendingOffset;
        setAccessibleName(pageAccessibleName(m_shownOffset));
    }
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
