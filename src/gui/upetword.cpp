/*
 * Lets the user type a search text and reports through the result of exec() how the dialog was
 * left; the text stays in Edit1 for the caller to read. searchBytes() works apart from the dialog
 * and turns a text into bytes.
 */
#include "upetword.h"

#include "DialogFont.h"
#include "Icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TSearch *Search = nullptr;

TSearch::TSearch(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Search"));
    setWindowTitle(QStringLiteral("Search"));
    setFont(dialogFont());
    move(215, 171);
    setFixedSize(234, 87);

    Label1 = new QLabel(QStringLiteral("Please enter string to look for:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(40, 8);
    Label1->adjustSize();

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(40, 32, 145, 21);
    Label1->setBuddy(Edit1);

    BitBtn1 = new QPushButton(icons::tick(), QStringLiteral("Acept"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(10, 56, 89, 25);
    BitBtn1->setDefault(true);

    BitBtn2 = new QPushButton(icons::noSign(), QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(130, 56, 89, 25);

    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    Edit1->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, &TSearch::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TSearch::BitBtn2Click);
}

// The caller must compare with -1: Cancel's 1 equals QDialog::Accepted.
void TSearch::BitBtn1Click() { done(-1); }

void TSearch::BitBtn2Click() { done(1); }

QByteArray searchBytes(const QString &text)
{
    // One character above 0xff switches the whole text to UTF-8: "é" alone gives the byte E9, but
    // "é€" gives C3 A9 E2 82 AC.
    for (const QChar c : text)
        if (c.unicode() > 0xff)
            return text.toUtf8();
    return text.toLatin1();
}
