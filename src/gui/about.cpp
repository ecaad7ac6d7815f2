/*
 * Builds a fixed-size dialog from hand-placed widgets and gives its two buttons opposite ends: one
 * accepts the dialog and lets the program go on, the other ends the process on the spot. The
 * constructor does all the building, and each widget is a child of the dialog or of its panel, so
 * Qt deletes it with them. A plain Esc takes the same way as the button that ends the process;
 * other keys keep QDialog's own handling.
 */
#include "about.h"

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

TAboutBox *AboutBox = nullptr;

namespace {
// The label takes its size from its text, measured in the font inherited from parent, so the
// dialog's font has to be set before the first call.
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->adjustSize();
    return l;
}
} // namespace

TAboutBox::TAboutBox(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    QFont font = dialogFont();
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setFixedSize(298, 327);
    // rect() must already have the fixed size here. Its centre is then (148, 163), so on a 1920 by
    // 1080 screen at (0, 0), with its centre at (959, 539), the box goes to (811, 376).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 281, 273);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(16, 16, 33, 33);
    ProgramIcon->setPixmap(icons::program().pixmap(32, 32));
    ProgramIcon->setAccessibleName(QStringLiteral("Pagra icon"));

    ProductName = label(Panel1, "ProductName", QStringLiteral("Pagra for files of any length"), 88, 16);
    Version = label(Panel1, "Version", QStringLiteral("Version ") + QString::fromLatin1(ProgramVersion()), 88, 40);

    Notice1 = new QLabel(QStringLiteral("Pagra shows a file of any length one block of 384 bytes at a "
                                        "time, as a hex dump or as text. It only reads: it never "
                                        "changes a file."),
                         Panel1);
    Notice1->setObjectName(QStringLiteral("Notice1"));
    Notice1->setWordWrap(true);
    Notice1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Notice1->setGeometry(8, 88, 265, 65);

    Notice2 = new QLabel(QStringLiteral("Use it freely, at your own risk."), Panel1);
    Notice2->setObjectName(QStringLiteral("Notice2"));
    Notice2->setWordWrap(true);
    Notice2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Notice2->setGeometry(8, 184, 252, 26);

    Comments = label(Panel1, "Comments", QStringLiteral("March 2002"), 8, 248);

    OKButton = new QPushButton(icons::tick(), QStringLiteral("Well, all right!"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(48, 296, 91, 25);
    OKButton->setDefault(true);

    BitBtn1 = new QPushButton(icons::wasteBin(), QStringLiteral("Ah, no!"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(152, 296, 97, 25);

    setTabOrder(OKButton, BitBtn1);
    OKButton->setFocus();

    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox::BitBtn1Click);

    setWindowTitle(QStringLiteral("About ... ") + platform::ApplicationTitle());
}

void TAboutBox::OKButtonClick() { accept(); }

void TAboutBox::BitBtn1Click()
{
    // The program ends here and now: no window is asked to close.
    std::fflush(nullptr);
    // Runs no destructors and no atexit handlers, and does not promise to flush stdio, hence the
    // fflush() of all output streams before it.
    std::_Exit(0);
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // Esc with a modifier is left to QDialog, as is Enter, which presses the default button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtn1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
