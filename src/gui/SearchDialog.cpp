#include "SearchDialog.h"

#include "DialogFont.h"
#include "Icons.h"
#include "Platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

SearchDialog::SearchDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(QStringLiteral("Search"));
    setFont(dialogFont());
    move(215, 171);
    setFixedSize(234, 87);

    m_label = new QLabel(QStringLiteral("Please enter string to look for:"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->move(40, 8);
    m_label->adjustSize();

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setGeometry(40, 32, 145, 21);
    // Texts of any length can be searched; the box's own limit would cut
    // longer ones without a word.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    m_label->setBuddy(m_edit);

    m_accept = new QPushButton(icons::tick(), QStringLiteral("Acept"), this);
    m_accept->setObjectName(QStringLiteral("acceptButton"));
    m_accept->setGeometry(10, 56, 89, 25);
    m_accept->setDefault(true);

    m_cancel = new QPushButton(icons::noSign(), QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setGeometry(130, 56, 89, 25);

    setTabOrder(m_edit, m_accept);
    setTabOrder(m_accept, m_cancel);
    m_edit->setFocus();

    connect(m_accept, &QPushButton::clicked, this, [this] { done(AcceptedCode); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(CancelledCode); });
}

bool SearchDialog::ask() { return platform::ExecModal(*this) == AcceptedCode; }

QString SearchDialog::text() const { return m_edit->text(); }

QByteArray searchBytes(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xff)
            return text.toUtf8();
    return text.toLatin1();
}
