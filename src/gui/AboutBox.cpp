/*
 * Builds a fixed-size dialog from hand-placed widgets and gives it two very different ways out.
 * The constructor makes a sunken panel with the texts and, below it, the two buttons. One button
 * accepts the dialog and returns to the program; the other, like a plain Esc, runs quitProgram,
 * which does not return.
 */
#include "AboutBox.h"

#include "DialogFont.h"
#include "Icons.h"
#include "Platform.h"
#include "ProgramOptions.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {
// The label belongs to parent, which deletes it. Its size is measured here, once, so a later
// change of text or font needs another adjustSize().
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->adjustSize();
    return l;
}
} // namespace

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    QFont font = dialogFont();
    // Set before any label exists, because label() measures its text in the font inherited from
    // the box.
    setFont(font);
    setFixedSize(298, 327);
    // Relies on the fixed size set above, as rect() supplies the half size to subtract. On a 1920
    // by 1080 screen at the origin the centre is (959, 539), rect().center() is (148, 163), and
    // the box goes to (811, 376).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, 281, 273);
    // Black text for the panel's labels only: a palette of the box's own
    // would reach its buttons, whose pixmaps the style caches under a key
    // per palette for good, so every showing would leave a new set behind.
    QPalette pal = panel->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(pal);

    auto *icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("programIcon"));
    icon->setGeometry(16, 16, 33, 33);
    icon->setPixmap(icons::program().pixmap(32, 32));
    icon->setAccessibleName(QStringLiteral("Pagra icon"));

    label(panel, "productName", QStringLiteral("Pagra for files of any length"), 88, 16);
    label(panel, "version", QStringLiteral("Version ") + QString::fromLatin1(ProgramVersion()), 88, 40);

    auto *notice = new QLabel(QStringLiteral("Pagra shows a file or a disk of any length one block of 384 "
                                             "bytes at a time, as a hex dump or as text. It only reads: it "
                                             "never changes a file or a device."),
                              panel);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // No layout manages the panel, so this rectangle does not grow with its text: wording that
    // wraps beyond 65 pixels in height is cut off.
    notice->setGeometry(8, 88, 265, 65);

    auto *terms = new QLabel(QStringLiteral("Use it freely, at your own risk."), panel);
    terms->setObjectName(QStringLiteral("terms"));
    terms->setWordWrap(true);
    terms->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    terms->setGeometry(8, 184, 252, 26);

    label(panel, "date", QStringLiteral("March 2002"), 8, 248);

    m_ok = new QPushButton(icons::tick(), QStringLiteral("Well, all right!"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setGeometry(48, 296, 91, 25);
    // Enter presses this button unless the focus is on the other one.
    m_ok->setDefault(true);

    m_quit = new QPushButton(icons::wasteBin(), QStringLiteral("Ah, no!"), this);
    m_quit->setObjectName(QStringLiteral("quitButton"));
    m_quit->setGeometry(152, 296, 97, 25);

    setTabOrder(m_ok, m_quit);
    m_ok->setFocus();

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_quit, &QPushButton::clicked, this, &AboutBox::quitProgram);

    setWindowTitle(QStringLiteral("About ... ") + platform::ApplicationTitle());
}

void AboutBox::quitProgram()
{
    // _Exit skips the flushing of stdio streams that a normal exit does, so buffered output has to
    // be written out first. Destructors of static objects and atexit handlers do not run either.
    std::fflush(nullptr);
    std::_Exit(0);
}

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    // Caught before QDialog sees it, since QDialog would treat Esc as a rejection and merely close
    // the box. Other keys, and Esc with a modifier, keep QDialog's handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        quitProgram();
        return;
    }
    QDialog::keyPressEvent(event);
}
