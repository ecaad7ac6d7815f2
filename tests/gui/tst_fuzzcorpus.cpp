// Replays the fuzz targets' corpus (fuzz/corpus/<target>/) through the same
// checks the fuzzers run: the command text splitter, text to integer, the
// page formatting, the block search and the text view's decoding, each
// against its plain reference.

#include "FuzzChecks.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <map>

namespace {
using Check = std::function<std::string(const uint8_t *, std::size_t)>;

// Maps each target name to its check, and that name does three jobs: it is the corpus subfolder,
// the first part of the row name and the key replay() looks the check up by. replay_data() makes
// one row per corpus file, and replay() feeds the file's bytes to the check, which returns an
// empty string for a pass or a description of the failure. A new target needs an entry here and a
// folder with at least one file.
const std::map<QString, Check> &checks()
{
    static const std::map<QString, Check> all = {
        {QStringLiteral("commandline"), fuzzcheck::checkCommandLine},
        {QStringLiteral("integer"), fuzzcheck::checkInteger},
        {QStringLiteral("pageformat"), fuzzcheck::checkPageFormat},
        {QStringLiteral("finder"), fuzzcheck::checkFinder},
        {QStringLiteral("textdecode"), fuzzcheck::checkTextDecoding},
    };
    return all;
}
} // namespace

class TestFuzzCorpus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::initApplication(); }

    void replay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        for (const auto &[target, check] : checks()) {
            const QDir dir(QStringLiteral(PAGRA_FUZZ_CORPUS "/") + target);
            const QStringList names = dir.entryList(QDir::Files, QDir::Name);
            // A missing folder also lists as empty, so a wrong corpus path fails here instead of
            // passing with no rows.
            QVERIFY2(!names.isEmpty(), qPrintable(QStringLiteral("no corpus for ") + target));
            for (const QString &name : names)
                QTest::addRow("%s/%s", qPrintable(target), qPrintable(name)) << target << dir.filePath(name);
        }
    }

    void replay()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray input = f.readAll();
        // An empty corpus file is a valid input: constData() is still not null, and the size
        // passed is 0.
        const std::string failure =
            checks().at(target)(reinterpret_cast<const uint8_t *>(input.constData()), static_cast<std::size_t>(input.size()));
        QVERIFY2(failure.empty(), failure.c_str());
    }
};

QTEST_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
