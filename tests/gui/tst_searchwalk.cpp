// A viewer window's search as a walk through the whole file: the offset it
// reports and the block it ends on against a plain search of the file's
// bytes, the progress it shows, and what happens when it is asked again and
// again while it runs.

#include "MainControls.h"
#include "MainWindow.h"
#include "SearchDialog.h"
#include "StatusPanels.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <random>
#include <unistd.h>

using testsupport::Files;
using testsupport::MessageCatcher;

namespace {

constexpr qint64 BlockSize = 384;

QString found(qint64 offset) { return QStringLiteral("Found at: ") + QString::number(offset); }

// Writes pieces into a file of the given length; what no piece covers is a
// hole where the file system allows it.
QByteArray makeSparse(Files &files, const QByteArray &name, qint64 size,
                      const std::vector<std::pair<qint64, QByteArray>> &pieces)
{
    const QByteArray path = files.make(name, QByteArray());
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        qFatal("cannot make %s", path.constData());
    for (const auto &[at, bytes] : pieces)
        if (::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), static_cast<off_t>(at)) != bytes.size())
            qFatal("cannot write %s", path.constData());
    ::close(fd);
    return path;
}

QByteArray readAll(const QByteArray &path)
{
    QFile f(QFile::decodeName(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSearchWalk : public QObject {
    Q_OBJECT

private:
    Files files;
    MainWindow *form = nullptr;

private slots:
    void initTestCase() { testsupport::initApplication(); }

    void init() { form = testsupport::newMainWindow(); }

    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void sameAsPlainSearch_data()
    {
        QTest::addColumn<bool>("sparse");
        QTest::addColumn<bool>("zeros"); // texts with zero bytes
        QTest::newRow("dense") << false << false;
        QTest::newRow("sparse") << true << false;
        QTest::newRow("sparse, texts with zero bytes") << true << true;
    }

    // Random files and texts, searched from a random block: the message and
    // the block the window ends on are those of a plain search through the
    // file's bytes. Texts straddle blocks and reads, lie in holes and at
    // both edges of them.
    void sameAsPlainSearch()
    {
        QFETCH(bool, sparse);
        QFETCH(bool, zeros);
        std::mt19937 random(sparse * 2 + zeros + 41);
        auto below = [&random](qint64 n) { return static_cast<qint64>(random() % static_cast<uint64_t>(n)); };
        for (int round = 0; round < 12; ++round) {
            const qint64 size = sparse ? (qint64(1) << 24) + below(qint64(1) << 24) : below(3 << 20) + 1;
            std::vector<std::pair<qint64, QByteArray>> pieces;
            const int count = sparse ? 6 : 1;
            for (int i = 0; i < count; ++i) {
                const qint64 length = sparse ? below(20000) + 1 : size;
                const qint64 at = sparse ? below(size - length + 1) : 0;
                QByteArray bytes(static_cast<qsizetype>(length), '\0');
                for (char &c : bytes)
                    c = static_cast<char>('a' + random() % 3); // matches come often
                pieces.emplace_back(at, bytes);
            }
            // Data right at the end of the file, behind a hole.
            if (sparse)
                pieces.emplace_back(size - 100, QByteArray(100, 'b'));
            const QByteArray path = makeSparse(files, "random" + QByteArray::number(round), size, pieces);
            const QByteArray content = readAll(path);
            QCOMPARE(content.size(), size);

            // A text taken from the file (often found, often across a block
            // boundary), or a few random bytes.
            QByteArray text;
            const qint64 length = below(zeros ? 600 : 12) + 1;
            const qint64 from = below(size - length + 1);
            text = content.mid(from, length);
            if (!zeros && text.contains('\0'))
                text = QByteArray(static_cast<qsizetype>(length), 'c');
            if (below(4) == 0)
                text.append("zz");

            ViewerWindow *w = testsupport::openAndActivate(form, path);
            const qint64 startBlock = below(size / BlockSize + 1);
            QVERIFY(w->goToBlock(startBlock));
            QVERIFY(testsupport::settle(w));
            MessageCatcher catcher;
            w->find(text);
            QVERIFY(testsupport::settle(w));
            const qint64 expected = text.isEmpty() ? -1 : content.indexOf(text, startBlock * BlockSize);
            const QString message = expected >= 0 ? found(expected) : QStringLiteral("Not found");
            QCOMPARE(catcher.messages(), QStringList {message});
            QCOMPARE(w->reader()->blockIndex(), expected >= 0 ? expected / BlockSize : size / BlockSize);
            QCOMPARE(testsupport::shownBytes(w), content.mid(w->blockOffset(), BlockSize));
            w->close();
            QTRY_COMPARE(form->viewerCount(), 0);
        }
    }

    // F3 held down through a long search: a press while the window searches
    // is refused with a beep, and the search goes on to its one answer.
    void findAgainHeldDown()
    {
        const qint64 size = 96 << 20;
        const QByteArray path = files.pattern("long", size);
        const QByteArray needle = "~needle~";
        {
            QFile f(QFile::decodeName(path));
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(size - 50) && f.write(needle) == needle.size());
        }
        ViewerWindow *w = testsupport::openAndActivate(form, path);
        form->setLastSearchText(needle);
        MessageCatcher catcher;
        const int beeps = testsupport::desktop().beeps();

        // Each time the search reports progress, ten presses of F3 arrive.
        int presses = 0;
        connect(w, &ViewerWindow::searchProgress, this, [&] {
            for (int i = 0; i < 10 && w->isSearching(); ++i, ++presses)
                QTest::keyClick(form, Qt::Key_F3);
        });
        QTest::keyClick(form, Qt::Key_F3);
        QVERIFY(testsupport::settle(w));

        QVERIFY(presses > 0);
        QCOMPARE(testsupport::desktop().beeps(), beeps + presses);
        QCOMPARE(catcher.messages(), QStringList {found(size - 50)});
        QCOMPARE(w->reader()->blockIndex(), (size - 50) / BlockSize);
        QVERIFY(!w->isSearching());
    }

    void progress_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("to the end") << false;
        QTest::newRow("stopped with Esc") << true;
    }

    // While a search runs the hints panel says how far it has come; after
    // Esc, where it stopped; after a search that ran to its end, nothing.
    void progress()
    {
        QFETCH(bool, escape);
        const qint64 size = 64 << 20;
        ViewerWindow *w = testsupport::openAndActivate(form, files.pattern("progress", size));
        form->setLastSearchText("no such text");
        MessageCatcher catcher;

        const QRegularExpression shape(QStringLiteral("^Searching\u2026 (\\d+) % \u2014 Esc stops$"));
        QStringList seen;
        int last = -1;
        bool rising = true;
        connect(w, &ViewerWindow::searchProgress, this, [&] {
            const QString hint = form->panelText(0);
            seen << hint;
            const QRegularExpressionMatch m = shape.match(hint);
            if (!m.hasMatch())
                return;
            const int percent = m.captured(1).toInt();
            rising = rising && percent >= last && percent <= 100;
            last = percent;
            if (escape && seen.size() == 1)
                testsupport::press(form, Qt::Key_Escape);
        });
        testsupport::press(form, Qt::Key_F3);

        QVERIFY(!seen.isEmpty());
        for (const QString &hint : seen)
            QVERIFY2(shape.match(hint).hasMatch(), qPrintable(hint));
        QVERIFY(rising);
        QVERIFY(!w->isSearching());
        if (escape) {
            QVERIFY(catcher.messages().isEmpty());
            const QRegularExpressionMatch stopped
                = QRegularExpression(QStringLiteral("^Search stopped at (\\d+)$")).match(form->panelText(0));
            QVERIFY2(stopped.hasMatch(), qPrintable(form->panelText(0)));
            const qint64 at = stopped.captured(1).toLongLong();
            // The window shows the block the search had reached.
            QVERIFY(at > 0 && at < size);
            QCOMPARE(w->blockOffset(), at / BlockSize * BlockSize);
        } else {
            QCOMPARE(catcher.messages(), QStringList {QStringLiteral("Not found")});
            QCOMPARE(form->panelText(0), QString());
        }
    }

    // A text longer than the search box's usual limit is searched whole.
    void longText()
    {
        QByteArray text(40000, 'x');
        text.append("END");
        const QByteArray cut = text.left(32767);
        QByteArray content(100000, '.');
        content.replace(100, cut.size(), cut);
        content.replace(50000, text.size(), text);
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("long text", content));
        MessageCatcher catcher;
        testsupport::onNextModal([&text](QWidget *modal) {
            if (auto *d = qobject_cast<SearchDialog *>(modal)) {
                d->edit()->insert(QString::fromLatin1(text));
                QTest::keyClick(d->edit(), Qt::Key_Return);
            }
        });
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(catcher.messages(), QStringList {found(50000)});
        QCOMPARE(form->lastSearchText(), text);
        QCOMPARE(w->reader()->blockIndex(), 50000 / BlockSize);
    }
};

QTEST_MAIN(TestSearchWalk)
#include "tst_searchwalk.moc"
