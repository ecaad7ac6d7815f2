#include "ViewerWindow.h"

#include "BlockReader.h"
#include "HexFormat.h"
#include "Icons.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "Platform.h"
#include "WheelPaging.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>


namespace {
constexpr int DesignedClientWidth = 379;
constexpr int DesignedClientHeight = 278;
// The pages' font, built once: a search prepares the page for every block it
// passes, and building a font costs more than reading the block.
const QFont &pageFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("Courier New"));
        f.setPointSize(10);
        return f;
    }();
    return font;
}
} // namespace

ViewerWindow::ViewerWindow(Desktop &desktop, QWidget *parent)
    : QMdiSubWindow(parent)
    , m_desktop(desktop)
    , m_file(std::string(), BlockReader::DefaultBlockSize)
{
    init();
}

ViewerWindow::ViewerWindow(Desktop &desktop, const QByteArray &fileName, QWidget *parent)
    : QMdiSubWindow(parent)
    , m_desktop(desktop)
    , m_file(fileName.toStdString(), BlockReader::DefaultBlockSize)
{
    init();
    setCaption(fileName);
    m_fileReader = std::make_unique<FileReader>(fileName, m_file.blockSize());
    connectReader();
}

void ViewerWindow::init()
{
    setObjectName(QStringLiteral("ViewerWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_encoding = defaultTextEncoding();
    m_client = new QWidget;
    m_client->setAutoFillBackground(true); // the form's own button-face colour
    m_layout = new QVBoxLayout(m_client);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setWidget(m_client);
    setCaption(QByteArrayLiteral("MDI Child"));
    setWindowIcon(icons::program());
    m_wheel = new WheelPaging(this);
    connect(m_wheel, &WheelPaging::pageRequested, this, &ViewerWindow::wheelPaged);
    connect(this, &ViewerWindow::fileSizeChanged, this, &ViewerWindow::keepSelectionInFile);
}

void ViewerWindow::showOpenFailure(const QString &reason)
{
    m_openFailure = reason;
    setToolTip(reason);
    if (!m_failureNote) {
        // Above the page, indented as a page's first line; whatever view
        // shows stays below it.
        m_failureNote = new QLabel(m_client);
        m_failureNote->setObjectName(QStringLiteral("openFailure"));
        m_failureNote->setTextFormat(Qt::PlainText);
        m_failureNote->setWordWrap(true);
        m_failureNote->setContentsMargins(20, 15, 20, 5);
        m_failureNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_failureNote->setFont(pageFont());
        m_layout->insertWidget(0, m_failureNote);
        if (!m_hexPage && !m_textPage)
            m_layout->addStretch(1);
    }
    m_failureNote->setText(reason);
}

void ViewerWindow::wheelPaged(int blocks)
{
    // As Page Down and Page Up, one block a notch; at either end the rest of
    // the turn is refused silently.
    bool moved = false;
    for (int i = 0; i < qAbs(blocks); ++i) {
        if (!(blocks > 0 ? pageDown() : pageUp()))
            break;
        moved = true;
    }
    // Turning up through the text: the block before is read from its end.
    if (blocks < 0 && moved && m_textMode)
        m_scrollToEnd = true;
}

void ViewerWindow::open()
{
    // The frame is known once the window sits in its area.
    const QMargins frame = contentsMargins();
    setFixedSize(DesignedClientWidth + frame.left() + frame.right(),
                 DesignedClientHeight + frame.top() + frame.bottom());
    if (m_fileReader) {
        // The page is there at once, empty until its block arrives.
        showBlock(nullptr, 0);
        m_fileReader->start();
    }
}

ViewerWindow::~ViewerWindow()
{
    // To the holder the window is neither open nor searching any more. The
    // reader goes without waiting for a read that is stuck.
    m_closing = true;
    m_searching = false;
    emit destroying(entryName());
    m_fileReader.reset();
}

void ViewerWindow::setCaption(const QByteArray &caption)
{
    m_caption = caption;
    showTitle();
}

void ViewerWindow::showTitle()
{
    // "[*]" in a title marks unsaved changes in Qt; a file name is shown as it is.
    QString title = platform::DisplayName(m_caption);
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(title);
}

void ViewerWindow::setEncoding(TextEncoding encoding)
{
    if (encoding == m_encoding)
        return;
    m_encoding = encoding;
    if (m_textMode && m_fileReader)
        showBlock(m_file.data(), m_file.bytesRead());
    emit encodingChanged();
}

QByteArray ViewerWindow::entryName() const { return platform::ExtractFileName(m_caption); }

int64_t ViewerWindow::blockOffset() const { return m_fileReader ? m_file.blockOffset() : 0; }

void ViewerWindow::showBlock(const unsigned char *data, int count)
{
    if (m_textMode)
        showText(data, count);
    else
        showHex(data, count);
    notePage();
    showMatch();
}

void ViewerWindow::showMatch()
{
    int64_t first = -1, last = -1; // in the block
    if (m_matchBegin >= 0 && m_fileReader) {
        const int64_t offset = blockOffset();
        const int64_t end = offset + m_file.bytesRead();
        if (m_matchBegin < end && m_matchEnd > offset) {
            first = qMax(m_matchBegin, offset) - offset;
            last = qMin(m_matchEnd, end) - offset;
        } else {
            // Moved off the match: it is not shown again.
            m_matchBegin = m_matchEnd = -1;
        }
    }
    if (m_hexPage)
        m_hexPage->setHighlight(static_cast<int>(first), static_cast<int>(last));
    if (m_textPage)
        m_textPage->setHighlight(static_cast<int>(first), static_cast<int>(last));
}

QRect ViewerWindow::matchArea() const
{
    QRect local;
    QWidget *page = nullptr;
    if (m_hexPage) {
        local = m_hexPage->highlightRect();
        page = m_hexPage;
    } else if (m_textPage) {
        local = m_textPage->highlightRect();
        page = m_textPage->viewport();
    }
    if (!page || local.isEmpty())
        return {};
    return QRect(page->mapToGlobal(local.topLeft()), local.size());
}

bool ViewerWindow::pageDown()
{
    setFollowingEnd(false);
    if (!m_fileReader || !m_file.isOpen())
        return false;
    endSearchQuietly();
    // At the known end the file may have grown meanwhile: the reader looks,
    // and brings the next block if there is one now.
    if (m_wanted >= m_file.lastBlock()) {
        requestBlock(m_wanted + 1, true);
        return false;
    }
    requestBlock(m_wanted + 1);
    return true;
}

bool ViewerWindow::pageUp()
{
    setFollowingEnd(false);
    if (!m_fileReader || !m_file.isOpen() || m_wanted < 1)
        return false;
    endSearchQuietly();
    requestBlock(m_wanted - 1);
    return true;
}

bool ViewerWindow::goToBlock(int64_t n)
{
    setFollowingEnd(false);
    if (!m_fileReader || !m_file.isOpen() || n < 0 || n > m_file.lastBlock())
        return false;
    endSearchQuietly();
    requestBlock(n);
    return true;
}

bool ViewerWindow::goToPosition(int64_t position)
{
    if (!m_fileReader)
        return false;
    return goToBlock(position / m_file.blockSize());
}

void ViewerWindow::showHex(const unsigned char *data, int count)
{
    if (!m_hexPage) {
        delete m_textPage;
        m_textPage = nullptr;
        m_hexPage = new HexPageView(m_client);
        m_layout->addWidget(m_hexPage);
        m_wheel->watchPage(m_hexPage);
        attachHexPage();
    }
    prepareHexPage();
    m_hexPage->setPageOffset(blockOffset());
    int line = 0;
    if (data)
        for (const unsigned char *p = data; p < data + count; p += hexpage::BytesPerLine)
            m_hexPage->setLine(line++, p, qMin(static_cast<int>(data + count - p), hexpage::BytesPerLine));
    if (!m_hexPage->isVisible())
        m_hexPage->show();
}

void ViewerWindow::prepareHexPage()
{
    const int blockSize = m_file.blockSize();
    const QSize page(hexpage::windowWidth(), hexpage::windowHeight(blockSize));
    if (size() != page || minimumSize() != page || maximumSize() != page)
        setFixedSize(page); // the window keeps this size
    emit pageShown(size());
    m_hexPage->clearPage();
    if (m_hexPage->font() != pageFont())
        m_hexPage->setFont(pageFont());
}

void ViewerWindow::showText(const unsigned char *data, int count)
{
    // The text ends at the block's terminating zero.
    if (!m_textPage) {
        delete m_hexPage;
        m_hexPage = nullptr;
        m_textPage = new TextPageView(m_client);
        // The silver goes to the viewport alone. A palette of the page's
        // own would reach its scroll bars, and the style caches their
        // pixmaps under a key per palette for good: every switch to the
        // text view would leave a new set behind.
        QWidget *viewport = m_textPage->viewport();
        QPalette pal = viewport->palette();
        pal.setColor(QPalette::Base, QColor(192, 192, 192));
        viewport->setPalette(pal);
        m_textPage->setFont(pageFont());
        m_textPage->setReadOnly(true);
        m_textPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_textPage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_textPage->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_layout->addWidget(m_textPage);
        m_wheel->watchText(m_textPage);
        emit textPageCreated(m_textPage);
    }
    m_textPage->setPageOffset(blockOffset());
    m_textPage->showBytes(data, count, m_encoding);
    if (!m_textPage->isVisible())
        m_textPage->show();
}

void ViewerWindow::setTextMode(bool on)
{
    const ByteSelection before = selection();
    m_textMode = on;
    if (m_fileReader)
        showBlock(m_file.data(), m_file.bytesRead());
    reportSelection(before);
}

void ViewerWindow::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    endSearchQuietly();
    setAttribute(Qt::WA_DeleteOnClose); // every close destroys the window
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        emit closing();
}
