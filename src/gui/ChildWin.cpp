#include "ChildWin.h"

#include "Main.h"
#include "PageViews.h"
#include "Finder.h"
#include "HexFormat.h"
#include "Platform.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>

namespace {
constexpr int DesignedClientWidth = 379;
constexpr int DesignedClientHeight = 278;
// While a search runs, pending events run at least this often.
constexpr auto EventInterval = std::chrono::milliseconds(10);
constexpr int64_t ClockStride = 8;

// The hex page's font, built once: a search prepares the page for every
// block it passes, and building a font costs more than reading the block.
const QFont &hexPageFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("Courier New"));
        f.setPointSize(10);
        return f;
    }();
    return font;
}
} // namespace

TMDIChild::TMDIChild(QWidget *owner)
{
    Q_UNUSED(owner);
    init();
    showAndActivate();
}

TMDIChild::TMDIChild(QWidget *owner, const QByteArray &fileName)
{
    Q_UNUSED(owner);
    init();
    HexLine = 0;
    Reader = std::make_unique<fileRead>(fileName.toStdString());
    JumpToBlock(0);
    showAndActivate();
}

void TMDIChild::init()
{
    setObjectName(QStringLiteral("MDIChild"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_client = new QWidget;
    m_client->setAutoFillBackground(true); // the form's own button-face colour
    m_layout = new QVBoxLayout(m_client);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setWidget(m_client);
    SetCaption(QByteArrayLiteral("MDI Child"));

    // The main window owns its viewer windows; they live in its MDI area.
    if (MainForm && MainForm->MDIArea())
        MainForm->MDIArea()->addSubWindow(this);
    const QMargins frame = contentsMargins();
    setFixedSize(DesignedClientWidth + frame.left() + frame.right(),
                 DesignedClientHeight + frame.top() + frame.bottom());
}

void TMDIChild::showAndActivate()
{
    // Shown once its first block is in place, so that activation already
    // finds the reader.
    show();
    if (MainForm && MainForm->MDIArea())
        MainForm->MDIArea()->setActiveSubWindow(this);
}

TMDIChild::~TMDIChild()
{
    ++m_searchGeneration;
    if (MainForm)
        MainForm->RemoveFileEntry(platform::ExtractFileName(m_caption));
    Reader.reset(); // closes the file
}

void TMDIChild::SetCaption(const QByteArray &caption)
{
    m_caption = caption;
    // "[*]" in a title marks unsaved changes in Qt; a file name is shown as it is.
    QString title = platform::DisplayName(caption);
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(title);
}

void TMDIChild::ShowBlock(const unsigned char *data, int count)
{
    if (TextMode)
        ShowText(data, count);
    else
        ShowHex(data, count);
}

void TMDIChild::afterMove()
{
    ++m_moves;
    if (m_searchDepth > 0) {
        m_positionPending = true; // shown at the next flushDisplay()
        return;
    }
    if (MainForm)
        MainForm->ShowPositionStatus();
}

const unsigned char *TMDIChild::PageDown()
{
    if (!Reader)
        return nullptr;
    if (Reader->getBlockIndex() >= Reader->lastBlock())
        return nullptr;
    const unsigned char *data = Reader->nextBlock();
    ShowBlock(data, Reader->bytesRead);
    afterMove();
    return data;
}

const unsigned char *TMDIChild::PageUp()
{
    if (!Reader)
        return nullptr;
    if (Reader->getBlockIndex() < 1)
        return nullptr;
    const unsigned char *data = Reader->previousBlock();
    ShowBlock(data, Reader->bytesRead);
    afterMove();
    return data;
}

const unsigned char *TMDIChild::JumpToBlock(int64_t n)
{
    if (!Reader)
        return nullptr;
    // A block before the first is refused like one past the last; the reader
    // would clamp it to block 0 without reading it.
    if (n < 0 || n > Reader->lastBlock())
        return nullptr;
    const unsigned char *data = Reader->goToBlock(n);
    ShowBlock(data, Reader->bytesRead);
    afterMove();
    return data;
}

const unsigned char *TMDIChild::JumpToPosition(int64_t position)
{
    if (!Reader)
        return nullptr;
    return JumpToBlock(position / Reader->blockSize);
}

int64_t TMDIChild::BlockOffset() const
{
    return Reader ? Reader->blockIndex * Reader->blockSize : 0;
}

void TMDIChild::ShowHex(const unsigned char *data, int count)
{
    if (!HexImage) {
        delete TextMemo;
        TextMemo = nullptr;
        HexImage = new THexImage(m_client);
        m_layout->addWidget(HexImage);
    }
    PrepareHexImage();
    HexImage->setPageOffset(BlockOffset());
    HexLine = 0;
    if (data)
        for (const unsigned char *p = data; p < data + count; p += hexpage::BytesPerLine)
            DrawHexLine(p, static_cast<int>(data + count - p));
    if (!HexImage->isVisible())
        HexImage->show();
}

void TMDIChild::PrepareHexImage()
{
    const int blockSize = Reader ? Reader->blockSize : 384;
    const QSize page(hexpage::windowWidth(), hexpage::windowHeight(blockSize));
    if (size() != page || minimumSize() != page || maximumSize() != page)
        setFixedSize(page); // the window keeps this size

    if (MainForm) {
        if (MainForm->ClientHeight() < height())
            MainForm->SetClientHeight(height() + 100);
        if (MainForm->ClientWidth() < width())
            MainForm->SetClientWidth(width() + 20);
    }

    HexImage->clearPage();
    if (HexImage->font() != hexPageFont())
        HexImage->setFont(hexPageFont());
}

void TMDIChild::DrawHexLine(const unsigned char *data, int remaining)
{
    HexImage->setLine(HexLine, data, qMin(remaining, hexpage::BytesPerLine));
    ++HexLine;
}

void TMDIChild::ShowText(const unsigned char *data, int count)
{
    Q_UNUSED(count); // the text ends at the block's terminating zero
    if (!TextMemo) {
        delete HexImage;
        HexImage = nullptr;
        TextMemo = new TTextMemo(m_client);
        QPalette pal = TextMemo->palette();
        pal.setColor(QPalette::Base, QColor(192, 192, 192));
        TextMemo->setPalette(pal);
        QFont font(QStringLiteral("Courier New"));
        font.setPointSize(10);
        TextMemo->setFont(font);
        TextMemo->setReadOnly(true);
        TextMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        TextMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_layout->addWidget(TextMemo);
        if (MainForm)
            MainForm->WatchTextControl(TextMemo);
    }
    TextMemo->setPageOffset(BlockOffset());
    TextMemo->showBytes(data, m_searchDepth > 0);
    if (!TextMemo->isVisible())
        TextMemo->show();
}

void TMDIChild::SetTextMode(bool value)
{
    TextMode = value;
    if (!Reader)
        return;
    ShowBlock(Reader->getBuffer(), Reader->bytesRead);
}

void TMDIChild::flushDisplay()
{
    if (TextMemo)
        TextMemo->flush();
    if (m_positionPending) {
        m_positionPending = false;
        if (MainForm)
            MainForm->ShowPositionStatus();
    }
}

void TMDIChild::FindText(const QByteArray &text)
{
    if (!Reader)
        return;

    // Pending events run while the search walks, so anything may happen to
    // this window between two blocks: it may be moved, closed or destroyed,
    // or a new search may start in it. The search then ends quietly.
    QPointer<TMDIChild> self(this);
    const unsigned generation = ++m_searchGeneration;
    ++m_searchDepth;
    if (MainForm)
        MainForm->UpdateSearchCommands();
    auto interrupted = [&] {
        return !self || self->m_closing || self->m_searchGeneration != generation;
    };
    Reader->setSequential(true);
    auto leave = [&] {
        if (self) {
            if (Reader)
                Reader->setSequential(false);
            --m_searchDepth;
            flushDisplay();
        }
        if (MainForm)
            MainForm->UpdateSearchCommands();
    };

    const int32_t blockSize = Reader->blockSize;
    Finder finder(text.toStdString());
    int64_t k = Reader->getBlockIndex();
    finder.reset(k * blockSize);
    const unsigned char *data = Reader->getBuffer();
    int64_t found = -1;
    auto lastEvents = std::chrono::steady_clock::now();

    for (;;) {
        found = finder.feed(data, data ? Reader->bytesRead : 0);
        if (found >= 0 || k >= Reader->lastBlock())
            break;
        data = PageDown();
        if (!data)
            break;
        ++k;
        const unsigned moves = m_moves;
        // A block takes well under a microsecond: the clock is read every
        // few blocks only.
        if (k % ClockStride == 0 && std::chrono::steady_clock::now() - lastEvents >= EventInterval) {
            flushDisplay();
            platform::ProcessMessages();
            if (interrupted() || m_moves != moves || Reader->getBlockIndex() != k) {
                leave();
                return;
            }
            lastEvents = std::chrono::steady_clock::now();
        }
    }

    QString message = QStringLiteral("Not found");
    if (found >= 0) {
        // A match that began in an earlier block: show the block of its first byte.
        if (found / blockSize != k)
            JumpToBlock(found / blockSize);
        message = QStringLiteral("Found at: ") + QString::number(found);
    }
    leave();
    platform::ShowMessage(message);
}

void TMDIChild::FormActivate()
{
    if (!MainForm)
        return;
    MainForm->SelectFileEntry(m_caption);
    MainForm->ShowStatus();
}

void TMDIChild::closeEvent(QCloseEvent *event)
{
    if (MainForm && MainForm->MDIChildCount() == 1)
        MainForm->DisableFileCommands();
    m_closing = true;
    ++m_searchGeneration;
    setAttribute(Qt::WA_DeleteOnClose); // every close destroys the window
    QMdiSubWindow::closeEvent(event);
}
