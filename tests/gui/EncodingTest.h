#pragma once
// What the encoding suites share: texts written in an encoding by Qt's own
// encoders, and a main window driven through the search dialog's Hex and
// Match case boxes and the View menu's encodings.

#include "SearchTest.h"

#include "EncodingMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QStringEncoder>

Q_DECLARE_METATYPE(TextEncoding)

// The bytes of text in the encoding, by Qt's encoders.
inline QByteArray encoded(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Latin1:
        return text.toLatin1();
    case TextEncoding::Utf16LE:
        return QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case TextEncoding::Utf16BE:
        return QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    }
    return {};
}

inline QByteArray fromHex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

class EncodingTest : public SearchTest {
protected:
    using SearchTest::find;

    // Ctrl+F: types text, sets the check boxes and presses Enter. A dialog
    // that stays open after Enter (it refused the text, saying why in a
    // message box over it) is then cancelled, and stayedOpen says so.
    void find(const QString &text, bool hex, bool matchCase, bool *stayedOpen = nullptr, bool regex = false)
    {
        bool shown = false;
        testsupport::onNextModal([&](QWidget *modal) {
            auto *d = qobject_cast<SearchDialog *>(modal);
            if (!d)
                return;
            shown = d->edit()->text().isEmpty();
            d->edit()->insert(text);
            d->hexBox()->setChecked(hex);
            d->regexBox()->setChecked(regex);
            if (d->matchCaseBox()->isEnabled())
                d->matchCaseBox()->setChecked(matchCase);
            QPointer<SearchDialog> dialog(d);
            QTest::keyClick(d->edit(), Qt::Key_Return);
            // Enter returns once any message over the dialog is answered.
            const bool open = dialog && dialog->isVisible();
            if (stayedOpen)
                *stayedOpen = open;
            if (open)
                QTest::keyClick(dialog->edit(), Qt::Key_Escape);
        });
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
        QVERIFY2(shown, "no empty search dialog came up");
    }

    void setEncoding(TextEncoding encoding)
    {
        form->encodingMenu()->action(encoding)->trigger();
        QCOMPARE(form->activeViewer()->encoding(), encoding);
        QVERIFY(form->encodingMenu()->action(encoding)->isChecked());
    }
};
