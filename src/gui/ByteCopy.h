#pragma once
// Copies the hex view's selection to the clipboard: as hex ("4d 5a 90 00")
// or as text in the window's encoding. The bytes come from the block shown
// when it holds them all, else from the window's reader on its thread; the
// clipboard is filled when they arrive, so a selection across many blocks
// never holds up the window.

#include "FileReader.h"
#include "TextEncoding.h"

#include <QObject>
#include <QPointer>

class ViewerWindow;

class ByteCopy : public QObject {
    Q_OBJECT
public:
    enum class Form { Hex, Text };

    explicit ByteCopy(QObject *parent);

    // Copies the window's selection in form. A selection larger than
    // MaxCopyBytes is refused; a copy asked for while another waits for its
    // bytes replaces it.
    void copy(ViewerWindow *viewer, Form form);
    // True while the bytes of a copy are on their way.
    bool isWaiting() const { return m_id != 0; }

signals:
    // The copy is on the clipboard; text says so, for the hint panel.
    void copied(const QString &text);
    // Nothing was copied, and why: too large, or a read that failed.
    void refused(const QString &why);

private:
    void arrived(const RangeRead &range);
    void put(const QByteArray &bytes);

    QPointer<ViewerWindow> m_viewer;
    QMetaObject::Connection m_answer;
    unsigned m_id = 0; // the read waited for, or 0
    Form m_form = Form::Hex;
    TextEncoding m_encoding = TextEncoding::Utf8;
};
