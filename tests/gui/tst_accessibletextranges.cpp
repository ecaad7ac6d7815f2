// Ranges named by assistive technology, however far they reach: the hex page
// measures nothing outside its text, and the guard in front of Qt's
// accessibility bridge hands the bridge the range bounded to the text.

#include "AccessibleTextRanges.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>

#include <climits>
#include <memory>

namespace {

// Stands for Qt's bridge: takes every message and keeps the last one.
class RecordingBridge : public QDBusVirtualObject {
public:
    // A fixed, non-empty answer, so othersPassUnchanged can tell that the guard passed the
    // question on, and bridgeGone that it did not.
    QString introspect(const QString &) const override { return QStringLiteral("<interface name=\"recorded\"/>"); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        // Keeps a copy, so the tests can read path, member and arguments after the guard's
        // handleMessage has returned.
        last = message;
        ++calls;
        // Claims every message; a guard that hands the bridge's answer back then returns true as
        // well, which the tests check.
        return true;
    }
    QDBusMessage last;
    // Lets a test show that a message arrived exactly once, neither swallowed nor sent twice.
    int calls = 0;
};

const QString TextInterface = QStringLiteral("org.a11y.atspi.Text");

} // namespace

// The tests share one hex page, built in initTestCase, and its text length. The guard tests call
// handleMessage directly with messages built here, so nothing travels over a bus.
class TestAccessibleTextRanges : public QObject {
    Q_OBJECT

private:
    // Must be set before pagePath is called, as the path holds the id of this widget's accessible
    // interface.
    std::unique_ptr<HexPageView> page;
    // Characters in the page's text, 83 once initTestCase has run. It is also the offset just
    // after the last character.
    int count = 0;

    // The id is handed out at run time, so the path is built from the live interface, not written
    // as a constant.
    QString pagePath() const
    {
        return QStringLiteral("/org/a11y/atspi/accessible/%1")
            .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(page.get())));
    }

    static QDBusMessage call(const QString &path, const QString &member, const QList<QVariant> &args)
    {
        QDBusMessage m
            = QDBusMessage::createMethodCall(QStringLiteral("org.example.reader"), path, TextInterface, member);
        m.setArguments(args);
        return m;
    }

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        // Two lines: sixteen bytes and four.
        page = std::make_unique<HexPageView>(nullptr);
        // Fifteen printable characters and a zero byte; the zero still takes one place in the
        // character column, as the count below requires.
        const unsigned char bytes[16]
            = { '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 0 };
        page->setLine(0, bytes, 16);
        page->setLine(1, bytes, 4);
        page->resize(page->sizeHint());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(page.get())->textInterface();
        QVERIFY(text);
        count = text->characterCount();
        QCOMPARE(count, int(page->pageText().size()));
        // Each line is its hex pairs with spaces between, a gap of two, then one character a byte:
        // 47 + 2 + 16 = 65 and 11 + 2 + 4 = 17. With the newline between them that makes 83.
        QCOMPARE(count, (16 * 3 - 1 + 2 + 16) + 1 + (4 * 3 - 1 + 2 + 4));
    }

    void cleanupTestCase() { page.reset(); }

    // Offsets outside the text have no place on the page; the end of the
    // text (where a caret after the last character stands) has one.
    void characterRectOutsideText_data()
    {
        QTest::addColumn<bool>("fromEnd"); // the offset counts from the text's end
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("placed");
        QTest::newRow("first") << false << 0 << true;
        QTest::newRow("end of text") << true << 0 << true;
        QTest::newRow("past the end") << true << 1 << false;
        QTest::newRow("INT_MAX") << false << INT_MAX << false;
        QTest::newRow("-1") << false << -1 << false;
        QTest::newRow("INT_MIN") << false << INT_MIN << false;
    }
    void characterRectOutsideText()
    {
        QFETCH(bool, fromEnd);
        QFETCH(int, delta);
        QFETCH(bool, placed);
        // With a count of 83, "end of text" asks for 83, which has a place, and "past the end" for
        // 84, which has none.
        const int offset = (fromEnd ? count : 0) + delta;
        const QRect r = QAccessible::queryAccessibleInterface(page.get())->textInterface()->characterRect(offset);
        QCOMPARE(r.isValid(), placed);
        // A valid rectangle is not enough: it must also lie within the widget, both in global
        // coordinates.
        if (placed)
            QVERIFY(QRect(page->mapToGlobal(QPoint(0, 0)), page->size()).contains(r));
    }

    void boundedTextRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("wantStart");
        QTest::addColumn<int>("wantEnd");
        QTest::newRow("within") << 5 << 10 << 5 << 10;
        QTest::newRow("whole") << 0 << 83 << 0 << 83;
        QTest::newRow("to INT_MAX") << 0 << INT_MAX << 0 << 83;
        QTest::newRow("INT_MIN to INT_MAX") << INT_MIN << INT_MAX << 0 << 83;
        // An end of -1 comes through as it is, while the next row's -2 is bounded to 0; the start
        // is bounded in both.
        QTest::newRow("INT_MIN to the end") << INT_MIN << -1 << 0 << -1;
        QTest::newRow("before the text") << INT_MIN << -2 << 0 << 0;
        // Both ends land on 83, an empty range at the end of the text.
        QTest::newRow("after the text") << 100 << INT_MAX << 83 << 83;
        // Offsets within the text keep their order, even when the end comes before the start.
        QTest::newRow("reversed") << 10 << 5 << 10 << 5;
    }
    void boundedTextRange()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, wantStart);
        QFETCH(int, wantEnd);
        // The rows spell out 83, so a change in the page's layout fails here before it can look
        // like a wrong bound.
        QCOMPARE(count, 83);
        QCOMPARE(platform::BoundedTextRange(start, end, count), std::make_pair(wantStart, wantEnd));

        // The bridge is asked for the bounded range, of the same object, in
        // the same coordinates.
        RecordingBridge bridge;
        QDBusVirtualObject *guard = platform::NewTextRangeGuard(&bridge);
        // The bridge owns the guard and deletes it when it goes out of scope, so the test has no
        // delete of its own.
        QCOMPARE(guard->parent(), &bridge);
        QVERIFY(guard->handleMessage(call(pagePath(), QStringLiteral("GetRangeExtents"), { start, end, 1u }),
            QDBusConnection(QStringLiteral("pagra-test"))));
        QCOMPARE(bridge.calls, 1);
        QCOMPARE(bridge.last.path(), pagePath());
        QCOMPARE(bridge.last.member(), QStringLiteral("GetRangeExtents"));
        QCOMPARE(bridge.last.arguments(), (QList<QVariant> { wantStart, wantEnd, 1u }));
    }

    // Everything else reaches the bridge as it came: other calls, objects
    // that are no text, arguments that are not a range.
    void othersPassUnchanged_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QList<QVariant>>("args");
        const QList<QVariant> far { 0, INT_MAX, 0u };
        // An empty path stands for the page's own, filled in by the test. INT_MAX must survive
        // here, as only the member differs from a bounded call.
        QTest::newRow("GetText") << QString() << QStringLiteral("GetText") << QList<QVariant> { 0, INT_MAX };
        QTest::newRow("the application") << QStringLiteral("/org/a11y/atspi/accessible/root")
                                         << QStringLiteral("GetRangeExtents") << far;
        QTest::newRow("an unknown object")
            << QStringLiteral("/org/a11y/atspi/accessible/4294967295") << QStringLiteral("GetRangeExtents") << far;
        QTest::newRow("another tree") << QStringLiteral("/org/a11y/atspi/cache") << QStringLiteral("GetRangeExtents")
                                      << far;
        // The right object and member, but without the third argument; INT_MAX is then left alone.
        QTest::newRow("too few arguments")
            << QString() << QStringLiteral("GetRangeExtents") << QList<QVariant> { 0, INT_MAX };
        // QVariant turns such strings into 0 when asked for an int, so a guard that converted
        // without checking would send on 0, 0.
        QTest::newRow("not numbers") << QString() << QStringLiteral("GetRangeExtents")
                                     << QList<QVariant> { QStringLiteral("a"), QStringLiteral("b"), 0u };
    }
    void othersPassUnchanged()
    {
        QFETCH(QString, path);
        QFETCH(QString, member);
        QFETCH(QList<QVariant>, args);
        if (path.isEmpty())
            path = pagePath();
        RecordingBridge bridge;
        QDBusVirtualObject *guard = platform::NewTextRangeGuard(&bridge);
        QVERIFY(guard->handleMessage(call(path, member, args), QDBusConnection(QStringLiteral("pagra-test"))));
        QCOMPARE(bridge.calls, 1);
        QCOMPARE(bridge.last.path(), path);
        QCOMPARE(bridge.last.member(), member);
        QCOMPARE(bridge.last.arguments(), args);
        QCOMPARE(guard->introspect(path), bridge.introspect(path));
    }

    // Once the bridge is gone the guard answers nothing.
    void bridgeGone()
    {
        auto bridge = std::make_unique<RecordingBridge>();
        QDBusVirtualObject *guard = platform::NewTextRangeGuard(bridge.get());
        QObject other;
        // Moves the guard out of the bridge's ownership; otherwise the reset below would delete it
        // too. It is now deleted with this local object.
        guard->setParent(&other);
        bridge.reset();
        QVERIFY(!guard->handleMessage(call(pagePath(), QStringLiteral("GetRangeExtents"), { 0, INT_MAX, 0u }),
            QDBusConnection(QStringLiteral("pagra-test"))));
        QCOMPARE(guard->introspect(pagePath()), QString());
    }
};

QTEST_MAIN(TestAccessibleTextRanges)
#include "tst_accessibletextranges.moc"
