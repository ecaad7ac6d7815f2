// What a person types, found in files: the text in a window's encoding, with
// or without case, or as hex bytes, searched by the chunked file scan. Each
// file holds the expected bytes written out by hand at block, chunk and hole
// edges, with look-alikes before them that must not match.

#include "FileScan.h"
#include "HexPattern.h"
#include "SearchText.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TextEncoding)

namespace {

constexpr qint64 MiB = 1 << 20;

// "offset:hex offset:hex ..." written into a file of size bytes, all dots
// (or all holes when sparse).
bool makeFile(const QByteArray &path, qint64 size, bool sparse, const QByteArray &plants)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (!sparse) {
        const QByteArray dots(static_cast<qsizetype>(size), '.');
        ok = ok && ::pwrite(fd, dots.constData(), static_cast<size_t>(size), 0) == size;
    }
    for (const QByteArray &plant : plants.split(' ')) {
        const QList<QByteArray> parts = plant.split(':');
        const QByteArray bytes = QByteArray::fromHex(parts.value(1));
        ok = ok && ::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), parts.value(0).toLongLong()) == bytes.size();
    }
    ::close(fd);
    return ok;
}

} // namespace

class TestTypedSearch : public QObject {
    Q_OBJECT

private slots:
    void found_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sparse");
        QTest::addColumn<QByteArray>("plants");
        QTest::addColumn<qint64>("expected");

        const auto utf8 = TextEncoding::Utf8, latin1 = TextEncoding::Latin1, le = TextEncoding::Utf16LE;
        const QString jorg = QString::fromUtf8("J\xc3\xb6rg");
        QTest::newRow("UTF-8, case matters, across a block edge")
            << jorg << false << utf8 << true << qint64(4096) << false
            << QByteArray("100:6ac3b67267 200:4af67267 382:4ac3b67267") << qint64(382);
        QTest::newRow("Latin-1 bytes in a Latin-1 window")
            << jorg << false << latin1 << true << qint64(4096) << false
            << QByteArray("10:4ac3b67267 1000:4af67267") << qint64(1000);
        QTest::newRow("UTF-8, any case, across a chunk edge")
            << QString::fromUtf8("j\xc3\x96RG") << false << utf8 << false << 2 * MiB << false
            << QByteArray("1048574:4ac3b67267") << MiB - 2;
        QTest::newRow("Cyrillic, any case, mixed bytes no match")
            << QString::fromUtf8("\xd1\x80\xd0\xb8\xd0\xbc") << false << utf8 << false << qint64(8192) << false
            << QByteArray("100:d080d0b8d0bc 5000:d0a0d098d09c") << qint64(5000);
        QTest::newRow("UTF-16LE at the last byte")
            << jorg << false << le << true << qint64(3000) << false
            << QByteArray("2992:4a00f60072006700") << qint64(2992);
        QTest::newRow("hex with 00 and ff, beginning in a hole")
            << QStringLiteral("00 ff 0a") << true << utf8 << true << 3 * MiB << true
            << QByteArray("100:01ff0a 2097152:ff0a") << 2 * MiB - 1;
        QTest::newRow("longer than a block, any case")
            << QString(500, QLatin1Char('q')) << false << utf8 << false << qint64(4096) << false
            << QByteArray("300:") + QByteArray(500, 'Q').toHex() << qint64(300);
        QTest::newRow("not there")
            << jorg << false << utf8 << true << qint64(4096) << false
            << QByteArray("10:4af67267") << qint64(-1);
    }

    void found()
    {
        QFETCH(QString, text);
        QFETCH(bool, hex);
        QFETCH(TextEncoding, encoding);
        QFETCH(bool, matchCase);
        QFETCH(qint64, size);
        QFETCH(bool, sparse);
        QFETCH(QByteArray, plants);
        QFETCH(qint64, expected);

        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("typed.bin")));
        QVERIFY(makeFile(path, size, sparse, plants));

        SearchPattern pattern;
        if (hex) {
            const HexPattern bytes = parseHexPattern(text.toStdU16String());
            QVERIFY(bytes.error.empty());
            pattern = SearchPattern::exact(bytes.bytes);
        } else {
            const SearchUnits units = encodeSearchText(text.toStdU16String(), encoding, matchCase);
            QVERIFY(units.error.empty());
            pattern = SearchPattern::fromUnits(units.units);
        }
        QVERIFY(pattern.valid() && !pattern.empty());

        FileScan scan(path.toStdString());
        scan.start(pattern, 0);
        FileScan::Step s;
        do
            s = scan.step(64 * 1024);
        while (s.status == FileScan::Status::Reached);
        QCOMPARE(s.status, expected >= 0 ? FileScan::Status::Found : FileScan::Status::End);
        QCOMPARE(qint64(s.offset), expected >= 0 ? expected : size);
    }
};

QTEST_APPLESS_MAIN(TestTypedSearch)
#include "tst_typedsearch.moc"
