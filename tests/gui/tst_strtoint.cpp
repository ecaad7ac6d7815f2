// A typed text to integer, as the go-to box converts it: the same table
// as the core's parser, each text as the user typed it.

#include "IntegerCases.h"
#include "Platform.h"

#include <QTest>

using integercases::shown;

class TestStrToInt : public QObject {
    Q_OBJECT

private slots:
    void parse_data() { integercases::addRows(); }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int64_t>, expected);
        QCOMPARE(shown(platform::StrToInt(text)), shown(expected));
    }
};

QTEST_GUILESS_MAIN(TestStrToInt)
#include "tst_strtoint.moc"
