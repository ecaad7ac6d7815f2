#include "GoToDialog.h"

#include "Desktop.h"
#include "DialogFont.h"
#include "Icons.h"
#include "Platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

GoToDialog::GoToDialog(Desktop &desktop, QWidget *parent, int64_t maxPosition)
    : QDialog(parent)
    , m_maxPosition(maxPosition)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("GoToDialog"));
    setWindowTitle(QStringLiteral("Go to ..."));
    setFont(dialogFont());
    setGeometry(195, 258, 294, 125);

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

    setTabOrder(m_edit, m_accept);
    setTabOrder(m_accept, m_cancel);
    m_edit->setFocus();

    connect(m_accept, &QPushButton::clicked, this, &GoToDialog::acceptPosition);
    connect(m_cancel, &QPushButton::clicked, this, &GoToDialog::cancel);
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
    const auto n = platform::StrToInt(m_edit->text());
    if (!n) {
        m_result = -1;
        done(Rejected);
        return;
    }
    if (*n < 1 || *n > m_maxPosition) {
        m_desktop.beep();
        return;
    }
    m_result = *n;
    done(Accepted);
}

void GoToDialog::cancel()
{
    m_result = -1;
    done(Rejected);
}
