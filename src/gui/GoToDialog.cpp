#include "GoToDialog.h"

#include "Desktop.h"
#include "DialogFont.h"
#include "Icons.h"
#include "Platform.h"
#include "TypedPosition.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <string_view>

namespace {
// The designed window; the box and the line of forms go below the edit, in
// the room the design leaves there.
constexpr int DesignedWidth = 294;
constexpr int DesignedHeight = 125;
constexpr int AdditionsLeft = 24; // the edit's left
constexpr int BoxTop = 72; // below the edit, beside Cancel
constexpr int FormsWidth = 262; // to the right edge, below Cancel
constexpr int Margin = 6;

QString formsText(bool fromBlock)
{
    return fromBlock ? QStringLiteral("-N back, N forward: -384, +1M, 10%")
                     : QStringLiteral("1000, 0x3E8, $3E8, 512M, 50% or end");
}

QString formsDescription(bool fromBlock)
{
    return fromBlock ? QStringLiteral("A move from the start of the current block: -N back, N forward, in bytes, "
                                      "as a size with K, M or G, or as a percentage of the file; end goes to the end")
                     : QStringLiteral("A byte position from the start of the file: decimal, hexadecimal after 0x or "
                                      "$, a size with K, M or G (powers of 1024), a percentage of the file, or end");
}
} // namespace

GoToDialog::GoToDialog(Desktop &desktop, QWidget *parent, int64_t maxPosition, int64_t blockStart)
    : QDialog(parent)
    , m_maxPosition(maxPosition)
    , m_blockStart(blockStart)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("GoToDialog"));
    setWindowTitle(QStringLiteral("Go to ..."));
    setFont(dialogFont());
    setGeometry(195, 258, DesignedWidth, DesignedHeight);

    m_label = new QLabel(QStringLiteral("Please insert position to jump to:"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->move(8, 8);
    m_label->adjustSize();

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setGeometry(24, 48, 145, 21);
    m_label->setBuddy(m_edit);

    m_accept = new QPushButton(icons::tick(), QStringLiteral("Acept"), this);
    m_accept->setObjectName(QStringLiteral("acceptButton"));
    m_accept->setGeometry(184, 24, 89, 25);
    m_accept->setDefault(true);

    m_cancel = new QPushButton(icons::noSign(), QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setGeometry(184, 64, 89, 25);

    m_fromBlock = new QCheckBox(QStringLiteral("&From the current block"), this);
    m_fromBlock->setObjectName(QStringLiteral("fromBlockBox"));
    m_fromBlock->setAccessibleDescription(QStringLiteral("The number is a move from the start of the current block"));

    m_forms = new QLabel(this);
    m_forms->setObjectName(QStringLiteral("formsLine"));
    m_forms->setWordWrap(true);
    layOutAdditions();
    showForms();

    setTabOrder(m_edit, m_accept);
    setTabOrder(m_accept, m_cancel);
    setTabOrder(m_cancel, m_fromBlock);
    m_edit->setFocus();

    connect(m_accept, &QPushButton::clicked, this, &GoToDialog::acceptPosition);
    connect(m_cancel, &QPushButton::clicked, this, &GoToDialog::cancel);
    connect(m_fromBlock, &QCheckBox::toggled, this, &GoToDialog::showForms);
}

void GoToDialog::layOutAdditions()
{
    const QSize box = m_fromBlock->sizeHint();
    m_fromBlock->setGeometry(AdditionsLeft, BoxTop, box.width(), box.height());
    // As high as the longer of its two texts needs, so that the box does not
    // move the line.
    int formsHeight = 0;
    for (const bool fromBlock : {false, true}) {
        m_forms->setText(formsText(fromBlock));
        formsHeight = std::max(formsHeight, m_forms->heightForWidth(FormsWidth));
    }
    const int formsTop = BoxTop + box.height() + 2;
    m_forms->setGeometry(AdditionsLeft, formsTop, FormsWidth, formsHeight);
    // Grows downward only when the font needs more than the design has.
    resize(DesignedWidth, std::max(DesignedHeight, formsTop + formsHeight + Margin));
}

void GoToDialog::showForms()
{
    const bool fromBlock = m_fromBlock->isChecked();
    m_forms->setText(formsText(fromBlock));
    m_edit->setAccessibleDescription(formsDescription(fromBlock));
    m_edit->setToolTip(formsDescription(fromBlock));
}

int64_t GoToDialog::ask()
{
    // A dialog that goes away without an answer (hidden, or its event loop
    // ended from outside) jumps nowhere.
    m_result = -1;
    platform::ExecModal(*this);
    return m_result;
}

void GoToDialog::acceptPosition()
{
    // Every form is ASCII: any other character makes the text no position.
    const QByteArray typed = m_edit->text().toUtf8();
    const GoToAnswer answer = answerGoTo(std::string_view(typed.constData(), static_cast<size_t>(typed.size())),
        m_maxPosition, m_blockStart, m_fromBlock->isChecked());
    switch (answer.kind) {
    case GoToAnswer::Kind::NotANumber:
        m_result = -1;
        done(Rejected);
        return;
    case GoToAnswer::Kind::OutOfRange:
        m_desktop.beep();
        return;
    case GoToAnswer::Kind::Move:
        break;
    }
    m_result = answer.position;
    done(Accepted);
}

void GoToDialog::cancel()
{
    m_result = -1;
    done(Rejected);
}
