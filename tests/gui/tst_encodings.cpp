// A window's encoding in the search: what Find reports for typed texts in
// each encoding, hex bytes and texts in any case, checked against a plain
// search of the file for the bytes Qt's own encoders give; what the search
// dialog refuses; Find Again in a window of another encoding.

#include "EncodingTest.h"

#include <QMdiArea>

using testsupport::MessageCatcher;

namespace {

constexpr int Block = 384;

// Every byte string that spells text with each character in the case typed
// or in its upper or lower case, each of the same length as the typed one.
QList<QByteArray> spellings(const QString &text, TextEncoding encoding, bool matchCase)
{
    QList<QByteArray> all{QByteArray()};
    for (const QChar c : text) {
        QList<QByteArray> forms{encoded(QString(c), encoding)};
        if (!matchCase)
            for (const QChar other : {c.toLower(), c.toUpper()}) {
                const QByteArray bytes = encoded(QString(other), encoding);
                if (bytes.size() == forms.constFirst().size() && !forms.contains(bytes))
                    forms.append(bytes);
            }
        QList<QByteArray> next;
        for (const QByteArray &start : all)
            for (const QByteArray &form : forms)
                next.append(start + form);
        all = next;
    }
    return all;
}

// The plain reference: the first offset at a multiple of alignment at which
// any of the byte strings stands, or -1; and which one stands there.
std::pair<qint64, QByteArray> firstOf(const QByteArray &content, const QList<QByteArray> &needles, int alignment)
{
    std::pair<qint64, QByteArray> first { -1, {} };
    for (const QByteArray &n : needles) {
        qint64 at = n.isEmpty() ? -1 : content.indexOf(n);
        while (at >= 0 && at % alignment != 0)
            at = content.indexOf(n, at + 1);
        if (at >= 0 && (first.first < 0 || at < first.first))
            first = { at, n };
    }
    return first;
}

} // namespace

class TestEncodings : public EncodingTest {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::initApplication(); }
    void init() { form = testsupport::newMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void findTable_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("needles"); // bytes the reference looks for

        const QString joerg = QStringLiteral("Jörg");
        const QByteArray utf8Joerg = fromHex("4ac3b67267");
        const QByteArray latinJoerg = fromHex("4af67267");
        // Both spellings, the Latin-1 one first.
        const QByteArray both = placed(placed(dots(3000), 100, latinJoerg), 1373, utf8Joerg);
        QTest::newRow("UTF-8 text with accents")
            << TextEncoding::Utf8 << joerg << false << true << both << spellings(joerg, TextEncoding::Utf8, true);
        QTest::newRow("Latin-1 text with accents")
            << TextEncoding::Latin1 << joerg << false << true << both << spellings(joerg, TextEncoding::Latin1, true);

        const QString word = QStringLiteral("Ünïcödé €");
        for (TextEncoding e : {TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
            const QByteArray bytes = encoded(word, e);
            // The same characters in the other byte order and in UTF-8 before it.
            const TextEncoding other = e == TextEncoding::Utf16LE ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
            QByteArray content = placed(dots(2000), 11, encoded(word, other));
            content = placed(content, 200, word.toUtf8());
            content = placed(content, 1001, bytes); // odd: inside other characters, passed over
            content = placed(content, 1500, bytes);
            QTest::addRow("%s text with accents", displayName(e))
                << e << word << false << true << content << spellings(word, e, true);
        }

        const QByteArray zeroFF = placed(placed(dots(6000), 4000, fromHex("00fe4a")), 5000, fromHex("00ff4a"));
        QTest::newRow("hex with 00 and ff") << TextEncoding::Utf8 << QStringLiteral("00 ff 4a") << true << true
                                            << zeroFF << QList<QByteArray>{fromHex("00ff4a")};
        QTest::newRow("hex without spaces, upper case, in Latin-1")
            << TextEncoding::Latin1 << QStringLiteral("4AC3B6") << true << true << both
            << QList<QByteArray>{fromHex("4ac3b6")};

        // Any bytes in the wildcards' places, across the end of block 1;
        // a near miss before it.
        const QByteArray mz = placed(placed(dots(2000), 100, fromHex("4d5a00005046")), Block - 3, fromHex("4d5aabcd5045"));
        QTest::newRow("hex with wildcards across a block boundary")
            << TextEncoding::Utf16LE << QStringLiteral("4D 5A ?? ?? 50 45") << true << true << mz
            << QList<QByteArray>{fromHex("4d5aabcd5045")};

        // "JöRg" across the end of block 2; "jorg" (no accent) before it.
        const QByteArray straddle = placed(placed(dots(2000), 50, "jorg"), 3 * Block - 2, QStringLiteral("JöRg").toUtf8());
        QTest::newRow("UTF-8, any case, across a block boundary")
            << TextEncoding::Utf8 << QStringLiteral("jÖrG") << false << false << straddle
            << spellings(QStringLiteral("jÖrG"), TextEncoding::Utf8, false);
        const QByteArray ecole = placed(dots(2000), 2 * Block - 3, QStringLiteral("éCoLe").toLatin1());
        QTest::newRow("Latin-1, any case, across a block boundary")
            << TextEncoding::Latin1 << QStringLiteral("ÉCOLE") << false << false << ecole
            << spellings(QStringLiteral("ÉCOLE"), TextEncoding::Latin1, false);
        // Other cases that take other numbers of bytes: the Kelvin sign
        // typed finds "K", "S" finds the long s, "ß" the capital sharp s; the
        // match shown is as long as the bytes found.
        const QByteArray kelvin = placed(placed(dots(2000), 100, "Kelvi"), 2 * Block - 1, "KELVIN");
        QTest::newRow("UTF-8, any case, a letter of another length across a block boundary")
            << TextEncoding::Utf8 << QStringLiteral("\u212Aelvin") << false << false << kelvin
            << QList<QByteArray> { "KELVIN" };
        const QByteArray strasse = placed(dots(2000), 700, QStringLiteral("\u017Ftra\u1E9Ee").toUtf8());
        QTest::newRow("UTF-8, any case, letters of other lengths")
            << TextEncoding::Utf8 << QStringLiteral("STRAßE") << false << false << strasse
            << QList<QByteArray> { QStringLiteral("\u017Ftra\u1E9Ee").toUtf8() };
        QTest::newRow("match case: another case is not found")
            << TextEncoding::Utf8 << QStringLiteral("jörg") << false << true << both
            << spellings(QStringLiteral("jörg"), TextEncoding::Utf8, true);

        QTest::newRow("a match at the last byte")
            << TextEncoding::Utf8 << QStringLiteral("é") << false << true << placed(dots(2000), 1998, QStringLiteral("é").toUtf8())
            << spellings(QStringLiteral("é"), TextEncoding::Utf8, true);
        QTest::newRow("hex byte at the last byte") << TextEncoding::Latin1 << QStringLiteral("ff") << true << true
                                                   << (dots(1151) + char(0xff)) << QList<QByteArray>{fromHex("ff")};

        QString longText;
        for (int i = 0; longText.size() < 500; ++i)
            longText += QStringLiteral("àéîõü-%1 ").arg(i);
        const QByteArray longBytes = longText.toUtf8();
        // Its start alone, with the last byte wrong, comes first.
        QByteArray longContent = placed(dots(8000), 10, longBytes.left(longBytes.size() - 1) + 'X');
        longContent = placed(longContent, 2900, longBytes);
        QTest::newRow("a text longer than a block") << TextEncoding::Utf8 << longText << false << true << longContent
                                                    << spellings(longText, TextEncoding::Utf8, true);
        QTest::newRow("a text longer than a block, any case")
            << TextEncoding::Utf8 << longText.toUpper() << false << false << longContent
            << QList<QByteArray>{longBytes}; // the only text there that reads so
    }

    void findTable()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QString, text);
        QFETCH(bool, hex);
        QFETCH(bool, matchCase);
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, needles);

        // In UTF-16 a text begins on a code unit; hex bytes anywhere.
        const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
        const auto [expected, bytes] = firstOf(content, needles, utf16 && !hex ? 2 : 1);
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("table", content));
        setEncoding(encoding);
        MessageCatcher catcher;
        find(text, hex, matchCase);
        QTRY_COMPARE(catcher.messages().size(), 1);
        QCOMPARE(catcher.messages().constFirst(), expected >= 0 ? found(expected) : QStringLiteral("Not found"));
        if (expected >= 0) {
            QCOMPARE(w->reader()->blockIndex(), expected / Block);
            QCOMPARE(form->panelText(2), QString::number(expected / Block * Block));
            QCOMPARE(w->shownMatch().first, expected);
            QCOMPARE(w->shownMatch().second, expected + bytes.size());
        }
        // Remembered for Find Again as asked.
        QCOMPARE(form->lastSearch().hex, hex);
        QCOMPARE(form->lastSearch().matchCase, hex ? true : matchCase);
        QCOMPARE(QString::fromStdU16String(form->lastSearch().text), text);
    }

    // Regular expressions found in the window's encoding, the whole match
    // shown; one that cannot be searched is refused with the reason.
    void findExpression_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("begin"); // -1: refused
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("refusal");

        const QString log = QStringLiteral("ERROR [0-9]{3} user=[a-z]+");
        const QByteArray lines = placed(placed(dots(3000), 100, "ERROR 5x3 user=kim"), 2 * Block - 5, "error 503 user=Ana");
        QTest::newRow("log line across a block boundary, any case")
            << TextEncoding::Utf8 << log << false << lines << qint64(2 * Block - 5) << qint64(2 * Block + 13) << QString();
        QTest::newRow("case kept") << TextEncoding::Utf8 << log << true << lines << qint64(-1) << qint64(-1)
                                   << QStringLiteral("Not found");
        QTest::newRow("Latin-1: a byte a character")
            << TextEncoding::Latin1 << QString::fromUtf8("J[öo]rg") << true
            << placed(placed(dots(2000), 100, fromHex("4ac3b67267")), 900, fromHex("4af67267")) << qint64(900)
            << qint64(904) << QString();
        QTest::newRow("refused: unclosed group")
            << TextEncoding::Utf8 << QStringLiteral("(ab") << true << dots(100) << qint64(-1) << qint64(-1)
            << QStringLiteral("Not a regular expression that can be searched: Missing close parenthesis for group "
                              "started at index 0.");
        QTest::newRow("refused: UTF-16 window")
            << TextEncoding::Utf16LE << QStringLiteral("ab") << true << dots(100) << qint64(-1) << qint64(-1)
            << QStringLiteral("Regular expressions are searched in UTF-8 and Latin-1 windows only");
    }

    void findExpression()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QString, expression);
        QFETCH(bool, matchCase);
        QFETCH(QByteArray, content);
        QFETCH(qint64, begin);
        QFETCH(qint64, end);
        QFETCH(QString, refusal);

        ViewerWindow *w = testsupport::openAndActivate(form, files.make("expression", content));
        setEncoding(encoding);
        MessageCatcher catcher;
        bool stayedOpen = false;
        find(expression, false, matchCase, &stayedOpen, true);
        QTRY_COMPARE(catcher.messages().size(), 1);
        QCOMPARE(catcher.messages().constFirst(), begin >= 0 ? found(begin) : refusal);
        QCOMPARE(stayedOpen, refusal.startsWith(QLatin1String("Not a")) || refusal.startsWith(QLatin1String("Regular")));
        if (begin >= 0) {
            QCOMPARE(w->reader()->blockIndex(), begin / Block);
            QCOMPARE(qint64(w->shownMatch().first), begin);
            QCOMPARE(qint64(w->shownMatch().second), end);
            QVERIFY(form->lastSearch().regex);
        }
    }

    // What the dialog refuses: it says why and stays open; nothing is
    // searched and Find Again keeps the last search.
    void dialogRefuses_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a hex digit") << TextEncoding::Utf8 << QStringLiteral("4a 4g") << true
                                         << QStringLiteral("Not a hex digit: 'g' at position 5");
        QTest::newRow("odd digits") << TextEncoding::Utf8 << QStringLiteral("4a c") << true
                                    << QStringLiteral("Odd number of hex digits");
        QTest::newRow("half a byte wild") << TextEncoding::Utf8 << QStringLiteral("4a ?a") << true
                                          << QStringLiteral("A wildcard is a whole byte, ??, at position 4");
        QTest::newRow("space inside a byte") << TextEncoding::Latin1 << QStringLiteral("4 a") << true
                                             << QStringLiteral("Space inside a byte at position 2");
        // An empty field is the empty search, Hex or not; blanks alone are no bytes.
        QTest::newRow("blanks only in hex") << TextEncoding::Latin1 << QStringLiteral("  ") << true
                                            << QStringLiteral("No bytes given");
        QTest::newRow("euro sign in Latin-1") << TextEncoding::Latin1 << QStringLiteral("5 €") << false
                                              << QStringLiteral("The character \"€\" (U+20AC) cannot be written in Latin-1.");
    }

    void dialogRefuses()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QString, text);
        QFETCH(bool, hex);
        QFETCH(QString, message);
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("refuse", dots(1000) + "abc"));
        setEncoding(encoding);
        form->setLastSearchText("abc");
        MessageCatcher catcher;
        bool stayedOpen = false;
        find(text, hex, true, &stayedOpen);
        QVERIFY(stayedOpen);
        QCOMPARE(catcher.messages(), QStringList{message});
        QVERIFY(w->shownMatch().first < 0);
        testsupport::press(form, Qt::Key_F3);
        QTRY_COMPARE(catcher.messages(), (QStringList{message, found(1000)}));
    }

    // The dialog keeps its designed controls where they were and grows only
    // below them for the two check boxes; "Match case" is on at first, and
    // a new dialog starts with the last choices and an empty text.
    void dialogLayout()
    {
        SearchDialog dialog(testsupport::desktop(), nullptr);
        QCOMPARE(dialog.edit()->geometry(), QRect(40, 32, 145, 21));
        QCOMPARE(dialog.acceptButton()->geometry(), QRect(10, 56, 89, 25));
        QCOMPARE(dialog.cancelButton()->geometry(), QRect(130, 56, 89, 25));
        QCOMPARE(dialog.width(), 234);
        QVERIFY(dialog.height() > 87);
        for (QCheckBox *box : {dialog.hexBox(), dialog.matchCaseBox()})
            QVERIFY(box->geometry().top() >= 81 && box->geometry().bottom() < dialog.height());
        QCOMPARE(dialog.hexBox()->text(), QStringLiteral("&Hex"));
        QCOMPARE(dialog.matchCaseBox()->text(), QStringLiteral("&Match case"));
        QCOMPARE(dialog.regexBox()->text(), QStringLiteral("&Regular expression"));
        QVERIFY(dialog.regexBox()->geometry().top() >= 81 && dialog.regexBox()->geometry().bottom() < dialog.height());
        QVERIFY(!dialog.regexBox()->isChecked());
        // Hex bytes or an expression, one at a time.
        dialog.regexBox()->click();
        dialog.hexBox()->click();
        QVERIFY(dialog.hexBox()->isChecked() && !dialog.regexBox()->isChecked());
        dialog.regexBox()->click();
        QVERIFY(!dialog.hexBox()->isChecked() && dialog.regexBox()->isChecked());
        dialog.regexBox()->click();
        QVERIFY(!dialog.hexBox()->isChecked());
        QVERIFY(dialog.matchCaseBox()->isChecked());

        testsupport::openAndActivate(form, files.make("choices", dots(100)));
        MessageCatcher catcher;
        find(QStringLiteral("ab"), false, false);
        QTRY_COMPARE(catcher.messages().size(), 1);
        bool keptChoices = false;
        testsupport::onNextModal([&](QWidget *modal) {
            auto *d = qobject_cast<SearchDialog *>(modal);
            keptChoices = d && d->edit()->text().isEmpty() && !d->hexBox()->isChecked() && !d->matchCaseBox()->isChecked();
            if (d)
                QTest::keyClick(d->edit(), Qt::Key_Escape);
        });
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(keptChoices);
    }

    // Find Again writes the last text in the encoding of the window it
    // searches, with the case choice of the last Find.
    void findAgainInAnotherEncoding()
    {
        const QByteArray content = placed(placed(dots(2000), 300, fromHex("4af67267")), 900, fromHex("4ac3b67267"));
        ViewerWindow *latin = testsupport::openAndActivate(form, files.make("latin", content));
        setEncoding(TextEncoding::Latin1);
        MessageCatcher catcher;
        find(QStringLiteral("JÖRG"), false, false);
        QTRY_COMPARE(catcher.messages(), QStringList{found(300)});
        ViewerWindow *utf8 = testsupport::openAndActivate(form, files.make("utf8", content));
        setEncoding(TextEncoding::Utf8);
        testsupport::press(form, Qt::Key_F3);
        QTRY_COMPARE(catcher.messages().size(), 2);
        QCOMPARE(catcher.messages().at(1), found(900));
        QCOMPARE(latin->encoding(), TextEncoding::Latin1);
        QCOMPARE(utf8->encoding(), TextEncoding::Utf8);
        // The menu ticks the active window's encoding.
        testsupport::activate(form);
        form->mdiArea()->setActiveSubWindow(latin);
        QTRY_VERIFY(form->encodingMenu()->action(TextEncoding::Latin1)->isChecked());
    }
};

QTEST_MAIN(TestEncodings)
#include "tst_encodings.moc"
