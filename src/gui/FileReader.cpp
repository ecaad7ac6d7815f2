#include "FileReader.h"

#include "BlockReader.h"
#include "FileScan.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace {

std::atomic<int> runningReaders {0};

// A search shows where it has come at most this often: often enough that
// the page seems to run along with it, seldom enough to cost nothing.
constexpr qint64 ProgressIntervalMs = 10;

// A Find all sends its matches at least this many at a time once it has
// them, and holds back while the window has not taken this many: the
// batches on their way stay small beside the list.
constexpr std::size_t LargeBatch = std::size_t(1) << 18;
constexpr int64_t MaxInFlight = int64_t(1) << 21;

const int registered = [] {
    qRegisterMetaType<BlockRead>();
    qRegisterMetaType<FileOpened>();
    qRegisterMetaType<SearchResult>();
    qRegisterMetaType<RangeRead>();
    qRegisterMetaType<MatchesFound>();
    qRegisterMetaType<FindAllEnd>();
    qRegisterMetaType<NameState>();
    return 0;
}();

} // namespace

// What the window's side and the thread share. The window writes a request
// and wakes the thread; the thread takes the newest requests when it gets to
// them.
struct FileReader::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool blockWanted = false;
    int64_t block = 0;
    bool measureFirst = false;
    unsigned request = 0;
    bool measureWanted = false;
    struct Search {
        SearchPattern pattern;
        int64_t from = 0;
        unsigned id = 0;
        bool backward = false;
    };
    std::optional<Search> searchWanted;
    struct Range {
        int64_t offset = 0;
        int64_t length = 0;
        unsigned id = 0;
    };
    std::deque<Range> rangesWanted;
    struct FindAll {
        SearchPattern pattern;
        unsigned id = 0;
    };
    std::optional<FindAll> findAllWanted;
    std::atomic<unsigned> findAll {0}; // the Find all the window waits for (0: none)
    int64_t matchesInFlight = 0; // sent and not yet taken by the window
    // The search the window waits for (0: none); any other stops at its next step.
    std::atomic<unsigned> search {0};
    std::atomic<bool> closing {false};
};

// Runs the reader's thread, and owns everything that touches the file. A
// plain thread without an event loop: it needs no descriptor of its own, so
// that a window opens even when the process is short of them.
class FileReader::Worker : public QObject {
    Q_OBJECT
public:
    Worker(std::shared_ptr<Shared> shared, QByteArray fileName, int32_t blockSize)
        : m_shared(std::move(shared))
        , m_fileName(std::move(fileName))
        , m_blockSize(blockSize)
    {
        ++runningReaders;
    }
    ~Worker() override { --runningReaders; }

    void open()
    {
        m_reader = std::make_unique<BlockReader>(m_fileName.toStdString(), m_blockSize);
        FileOpened result;
        result.open = m_reader->isOpen();
        result.kind = m_reader->kind();
        result.error = m_reader->openError();
        result.fileSize = m_reader->fileSize();
        emit opened(result);
        if (result.open)
            emit blockRead(current(), 0);
    }

    // Serves the requests as they come, until the handle goes.
    void run()
    {
        open();
        for (;;) {
            bool block = false, measure = false;
            int64_t n = 0;
            bool measureFirst = false;
            unsigned request = 0;
            std::optional<Shared::Search> search;
            std::optional<Shared::FindAll> findAll;
            {
                std::unique_lock<std::mutex> lock(m_shared->mutex);
                m_shared->wake.wait(lock, [this] {
                    return m_shared->closing || m_shared->blockWanted || m_shared->measureWanted
                        || m_shared->searchWanted || m_shared->findAllWanted || !m_shared->rangesWanted.empty();
                });
                if (m_shared->closing)
                    return;
                std::swap(block, m_shared->blockWanted);
                std::swap(measure, m_shared->measureWanted);
                n = m_shared->block;
                measureFirst = m_shared->measureFirst;
                request = m_shared->request;
                search.swap(m_shared->searchWanted);
                findAll.swap(m_shared->findAllWanted);
            }
            if (measure)
                this->measure();
            if (block)
                serveBlock(n, measureFirst, request);
            serveRanges();
            if (search)
                this->search(search->pattern, search->from, search->id, search->backward);
            if (findAll)
                this->findAll(findAll->pattern, findAll->id);
        }
    }

private:
    void serveBlock(int64_t n, bool measureFirst, unsigned request)
    {
        if (!m_reader || !m_reader->isOpen() || m_shared->closing)
            return;
        if (measureFirst)
            m_reader->refreshSize();
        emit blockRead(read(std::clamp<int64_t>(n, 0, m_reader->lastBlock())), request);
    }

    // The ranges asked for so far, each in turn.
    void serveRanges()
    {
        std::deque<Shared::Range> ranges;
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            ranges.swap(m_shared->rangesWanted);
        }
        for (const Shared::Range &r : ranges) {
            if (m_shared->closing)
                return;
            RangeRead answer;
            answer.id = r.id;
            answer.offset = r.offset;
            if (m_reader && m_reader->isOpen()) {
                const BlockReader::Range got = m_reader->readRange(r.offset, r.length);
                answer.bytes = QByteArray::fromStdString(got.bytes);
                answer.error = got.error;
                answer.errorOffset = got.errorOffset;
            }
            emit rangeRead(answer);
        }
    }

    void measure()
    {
        if (!m_reader || !m_reader->isOpen() || m_shared->closing)
            return;
        m_reader->refreshSize();
        emit measured(m_reader->fileSize(), m_reader->nameState());
    }

    void search(const SearchPattern &pattern, int64_t from, unsigned id, bool backward)
    {
        if (!m_reader || !wanted(id))
            return;
        if (!m_reader->isOpen()) {
            // No bytes to search: nothing read failed, nothing was found.
            emit searchFinished(id, SearchResult());
            return;
        }
        // A log may have grown since the window last looked: the search
        // covers the blocks the file has as it starts.
        m_reader->refreshSize();
        emit measured(m_reader->fileSize(), m_reader->nameState());
        const int64_t end = (m_reader->lastBlock() + 1) * m_blockSize;
        FileScan scan(m_reader->descriptor());
        if (backward)
            scan.startBackward(pattern, from, end);
        else
            scan.start(pattern, from, end);
        QElapsedTimer clock;
        bool shown = false;
        FileScan::Step step;
        for (;;) {
            step = scan.step(FileScan::ChunkSize);
            if (!wanted(id))
                return;
            // A copy asked for meanwhile does not wait for the search's end.
            serveRanges();
            if (step.status != FileScan::Status::Reached)
                break;
            // The first block comes at once, so that the window follows from
            // the start; then one per interval.
            if (shown && clock.elapsed() < ProgressIntervalMs)
                continue;
            shown = true;
            clock.start();
            emit searchProgress(id, step.offset, read(std::min(step.offset / m_blockSize, m_reader->lastBlock())));
        }

        SearchResult result;
        result.offset = step.offset;
        switch (step.status) {
        case FileScan::Status::Found:
            result.status = SearchResult::Status::Found;
            result.matchEnd = step.end;
            result.block = read(step.offset / m_blockSize);
            break;
        case FileScan::Status::ReadError:
            result.status = SearchResult::Status::ReadError;
            result.error = scan.error();
            result.block = read(std::min(step.offset / m_blockSize, m_reader->lastBlock()));
            break;
        default:
            // The file may have ended early: it shrank while it was searched.
            result.status = SearchResult::Status::NotFound;
            if (m_reader->refreshSize())
                emit measured(m_reader->fileSize(), m_reader->nameState());
            result.block = read(backward ? 0 : m_reader->lastBlock());
            break;
        }
        if (wanted(id))
            emit searchFinished(id, result);
    }

    void findAll(const SearchPattern &pattern, unsigned id)
    {
        if (!m_reader || !wantedAll(id))
            return;
        FindAllEnd end;
        if (!m_reader->isOpen()) {
            emit findAllFinished(id, end);
            return;
        }
        // A growing log is covered as far as it reached as the scan starts.
        m_reader->refreshSize();
        emit measured(m_reader->fileSize(), m_reader->nameState());
        MatchesFound batch;
        batch.end = m_reader->fileSize();
        FileScan scan(m_reader->descriptor());
        scan.start(pattern, 0, batch.end);
        QElapsedTimer clock;
        clock.start();
        FileScan::Step step;
        for (;;) {
            step = scan.stepAll(FileScan::ChunkSize, batch.starts);
            if (!wantedAll(id))
                return;
            // The window pages and copies while the scan runs.
            serveBetweenSteps();
            if (step.status != FileScan::Status::Reached)
                break;
            if (batch.starts.size() < LargeBatch && clock.elapsed() < ProgressIntervalMs)
                continue;
            clock.start();
            batch.reached = step.offset;
            if (!send(id, batch))
                return;
        }
        batch.reached = step.offset;
        if (!send(id, batch))
            return;
        end.readError = step.status == FileScan::Status::ReadError;
        end.offset = step.offset;
        end.error = end.readError ? scan.error() : 0;
        if (wantedAll(id))
            emit findAllFinished(id, end);
    }

    // Sends the batch and empties it, once the window has taken enough of
    // those before; false when the Find all is no longer wanted.
    bool send(unsigned id, MatchesFound &batch)
    {
        {
            std::unique_lock<std::mutex> lock(m_shared->mutex);
            m_shared->wake.wait(lock, [&] { return m_shared->matchesInFlight < MaxInFlight || !wantedAll(id); });
            if (!wantedAll(id))
                return false;
            m_shared->matchesInFlight += static_cast<int64_t>(batch.starts.size());
        }
        emit matchesFound(id, batch);
        batch.starts.clear();
        return true;
    }

    void serveBetweenSteps()
    {
        bool block = false, measure = false;
        int64_t n = 0;
        bool measureFirst = false;
        unsigned request = 0;
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            std::swap(block, m_shared->blockWanted);
            std::swap(measure, m_shared->measureWanted);
            n = m_shared->block;
            measureFirst = m_shared->measureFirst;
            request = m_shared->request;
        }
        if (measure)
            this->measure();
        if (block)
            serveBlock(n, measureFirst, request);
        serveRanges();
    }

signals:
    void opened(const FileOpened &result);
    void blockRead(const BlockRead &block, unsigned request);
    void measured(qint64 fileSize, NameState name);
    void searchProgress(unsigned id, qint64 reached, const BlockRead &block);
    void searchFinished(unsigned id, const SearchResult &result);
    void rangeRead(const RangeRead &range);
    void matchesFound(unsigned id, const MatchesFound &batch);
    void findAllFinished(unsigned id, const FindAllEnd &end);

private:
    bool wantedAll(unsigned id) const { return m_shared->findAll == id && !m_shared->closing; }
    bool wanted(unsigned id) const { return m_shared->search == id && !m_shared->closing; }

    BlockRead current() const
    {
        BlockRead b;
        b.index = m_reader->blockIndex();
        b.bytes = QByteArray(reinterpret_cast<const char *>(m_reader->data()), m_reader->bytesRead());
        b.fileSize = m_reader->fileSize();
        b.error = m_reader->readError();
        b.errorOffset = m_reader->readErrorOffset();
        return b;
    }

    BlockRead read(int64_t n)
    {
        m_reader->goToBlock(n);
        return current();
    }

    std::shared_ptr<Shared> m_shared;
    const QByteArray m_fileName;
    const int32_t m_blockSize;
    std::unique_ptr<BlockReader> m_reader;
};

FileReader::FileReader(const QByteArray &fileName, int32_t blockSize, QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    Q_UNUSED(registered);
    m_worker = new Worker(m_shared, fileName, blockSize);
    connect(m_worker, &Worker::opened, this, &FileReader::opened, Qt::QueuedConnection);
    connect(m_worker, &Worker::blockRead, this, &FileReader::blockRead, Qt::QueuedConnection);
    connect(m_worker, &Worker::measured, this, &FileReader::measured, Qt::QueuedConnection);
    connect(m_worker, &Worker::searchProgress, this, &FileReader::searchProgress, Qt::QueuedConnection);
    connect(m_worker, &Worker::searchFinished, this, &FileReader::searchFinished, Qt::QueuedConnection);
    connect(m_worker, &Worker::rangeRead, this, &FileReader::rangeRead, Qt::QueuedConnection);
    connect(m_worker, &Worker::findAllFinished, this, &FileReader::findAllFinished, Qt::QueuedConnection);
    // Taken: the thread may send more.
    connect(
        m_worker, &Worker::matchesFound, this,
        [this](unsigned id, const MatchesFound &batch) {
            {
                std::lock_guard<std::mutex> lock(m_shared->mutex);
                m_shared->matchesInFlight -= static_cast<int64_t>(batch.starts.size());
            }
            m_shared->wake.notify_all();
            emit matchesFound(id, batch);
        },
        Qt::QueuedConnection);
    // It takes no events: its thread has no loop, and it sends only.
    m_worker->moveToThread(nullptr);
}

void FileReader::start()
{
    Worker *worker = m_worker;
    try {
        std::thread([worker] {
            worker->run();
            delete worker;
        }).detach();
        m_started = true;
    } catch (const std::system_error &e) {
        // No thread to be had: the file is not opened.
        FileOpened failed;
        failed.error = e.code().value();
        QMetaObject::invokeMethod(this, [this, failed] { emit opened(failed); }, Qt::QueuedConnection);
    }
}

FileReader::~FileReader()
{
    // What the thread sends from now on reaches nobody: the connections go
    // with this object. A read stuck in the system ends the thread when it
    // returns.
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->closing = true;
        m_shared->search = 0;
        m_shared->findAll = 0;
    }
    m_shared->wake.notify_all();
    if (!m_started)
        delete m_worker;
}

void FileReader::requestBlock(int64_t n, bool measureFirst, unsigned request)
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->blockWanted = true;
        m_shared->block = n;
        m_shared->measureFirst = measureFirst;
        m_shared->request = request;
    }
    m_shared->wake.notify_one();
}

void FileReader::requestMeasure()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->measureWanted = true;
    }
    m_shared->wake.notify_one();
}

void FileReader::startSearch(const SearchPattern &pattern, int64_t from, unsigned id, bool backward)
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->search = id;
        m_shared->searchWanted = Shared::Search { pattern, from, id, backward };
    }
    m_shared->wake.notify_one();
}

void FileReader::requestRange(int64_t offset, int64_t length, unsigned id)
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->rangesWanted.push_back(Shared::Range { offset, length, id });
    }
    m_shared->wake.notify_one();
}

void FileReader::stopSearch() { m_shared->search = 0; }

void FileReader::startFindAll(const SearchPattern &pattern, unsigned id)
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->findAll = id;
        m_shared->findAllWanted = Shared::FindAll { pattern, id };
    }
    m_shared->wake.notify_all();
}

void FileReader::stopFindAll()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->findAll = 0;
    }
    m_shared->wake.notify_all();
}

int FileReader::runningThreads() { return runningReaders; }

#include "FileReader.moc"
