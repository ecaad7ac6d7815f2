// Text to integer as the go-to box reads it: the accepted forms, the limits
// of 64-bit values, and everything that must fail.

#include "IntegerCases.h"
#include "Integer.h"

#include <QTest>

using integercases::shown;

class TestInteger : public QObject {
    Q_OBJECT

private slots:
    void parse_data() { integercases::addRows(); }

    // Texts that are not ASCII reach the parser as their UTF-8 bytes.
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int64_t>, expected);
        const QByteArray bytes = text.toUtf8();
        QCOMPARE(shown(parseInteger(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))),
                 shown(expected));
    }
};

QTEST_APPLESS_MAIN(TestInteger)
#include "tst_integer.moc"
