// Which characters are one letter in different cases, against the case
// folding of the toolkit as an independent reference.

#include "CaseFold.h"

#include <QChar>
#include <QList>
#include <QTest>

// Tests caseVariants on a table of chosen characters, then foldCase and caseVariants together over
// the Unicode range, with QChar as the reference. The table pins the order of the variants, while
// the full pass pins which characters belong together. That pass first groups characters by their
// folded form and then asks for the variants of each member, so the groups must be complete before
// the second loop starts.
class TestCaseFold : public QObject {
    Q_OBJECT

private slots:
    // The character asked for comes first and the others follow by rising code point: 0x1c5 gives
    // 0x1c5, 0x1c4, 0x1c6. A character without case gives only itself.
    void variants_data()
    {
        QTest::addColumn<uint>("c");
        QTest::addColumn<QList<uint>>("variants");
        QTest::newRow("a") << uint('a') << QList<uint> { 'a', 'A' };
        QTest::newRow("A") << uint('A') << QList<uint> { 'A', 'a' };
        QTest::newRow("digit") << uint('7') << QList<uint> { '7' };
        QTest::newRow("e acute") << 0xe9u << QList<uint> { 0xe9, 0xc9 };
        QTest::newRow("multiplication sign") << 0xd7u << QList<uint> { 0xd7 };
        QTest::newRow("y diaeresis: capital outside Latin-1") << 0xffu << QList<uint> { 0xff, 0x178 };
        QTest::newRow("sharp s: capital sharp s") << 0xdfu << QList<uint> { 0xdf, 0x1e9e };
        QTest::newRow("micro sign: Greek mu") << 0xb5u << QList<uint> { 0xb5, 0x39c, 0x3bc };
        QTest::newRow("k: Kelvin sign") << uint('k') << QList<uint> { 'k', 'K', 0x212a };
        QTest::newRow("s: long s") << uint('s') << QList<uint> { 's', 'S', 0x17f };
        // The dotted capital 0x130 and the dotless 0x131 stay out, so a match on i does not depend
        // on Turkish rules.
        QTest::newRow("i: no dotless or dotted forms") << uint('i') << QList<uint> { 'i', 'I' };
        QTest::newRow("dotless i alone") << 0x131u << QList<uint> { 0x131 };
        QTest::newRow("L stroke") << 0x141u << QList<uint> { 0x141, 0x142 };
        QTest::newRow("o double acute") << 0x151u << QList<uint> { 0x151, 0x150 };
        QTest::newRow("z caron") << 0x17eu << QList<uint> { 0x17e, 0x17d };
        QTest::newRow("DZ caron, title case") << 0x1c5u << QList<uint> { 0x1c5, 0x1c4, 0x1c6 };
        QTest::newRow("capital sigma") << 0x3a3u << QList<uint> { 0x3a3, 0x3c2, 0x3c3 };
        QTest::newRow("final sigma") << 0x3c2u << QList<uint> { 0x3c2, 0x3a3, 0x3c3 };
        QTest::newRow("omega: ohm sign") << 0x3c9u << QList<uint> { 0x3c9, 0x3a9, 0x2126 };
        QTest::newRow("alpha tonos") << 0x3acu << QList<uint> { 0x3ac, 0x386 };
        QTest::newRow("Cyrillic zhe") << 0x416u << QList<uint> { 0x416, 0x436 };
        QTest::newRow("Cyrillic io") << 0x451u << QList<uint> { 0x451, 0x401 };
        QTest::newRow("Armenian ayb") << 0x531u << QList<uint> { 0x531, 0x561 };
        QTest::newRow("Deseret long i") << 0x10400u << QList<uint> { 0x10400, 0x10428 };
        QTest::newRow("CJK") << 0x4e2du << QList<uint> { 0x4e2d };
    }

    void variants()
    {
        QFETCH(uint, c);
        QFETCH(QList<uint>, variants);
        QList<uint> got;
        for (char32_t v : caseVariants(c))
            got << static_cast<uint>(v);
        // Lists compare element by element, so a right set in the wrong order fails too.
        QCOMPARE(got, variants);
    }

    // Every character of Unicode 14 folds as the toolkit folds it, and its
    // variants are exactly the characters that fold alike.
    void foldsAsTheToolkit()
    {
        // Maps a folded form to the characters that share it. The loop runs upwards, so each list
        // is already sorted: the one under k holds 0x4b, 0x6b and 0x212a.
        QHash<uint, QList<uint>> alike;
        for (char32_t c = 0; c <= 0x10ffff; ++c) {
            // Surrogates are halves of UTF-16 pairs, not characters, and have no case.
            if (c >= 0xd800 && c <= 0xdfff)
                continue;
            const QChar::UnicodeVersion since = QChar::unicodeVersion(c);
            // Later characters are left out because a newer toolkit may know case pairs that
            // Unicode 14 does not have.
            if (since == QChar::Unicode_Unassigned || since > QChar::Unicode_14_0)
                continue;
            const char32_t folded = foldCase(c);
            if (folded != QChar::toCaseFolded(c))
                QFAIL(qPrintable(QString::asprintf("U+%04X folds to U+%04X, the toolkit to U+%04X", unsigned(c),
                    unsigned(folded), unsigned(QChar::toCaseFolded(c)))));
            alike[folded] << c;
        }
        for (const QList<uint> &group : std::as_const(alike)) {
            for (uint c : group) {
                const std::vector<char32_t> variants = caseVariants(c);
                QList<uint> got(variants.begin(), variants.end());
                // Must come before the sort, which loses the place of the character asked for.
                QCOMPARE(got.first(), c);
                std::sort(got.begin(), got.end());
                // Equal lists mean that no variant is missing, extra or repeated.
                QCOMPARE(got, group);
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestCaseFold)
#include "tst_casefold.moc"
