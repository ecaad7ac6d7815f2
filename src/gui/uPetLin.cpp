/*
 * Asks for a position and hands it back through m_result: ShowModal() presets it and runs the
 * dialog's event loop, and the button handlers set it before they close the dialog. An entry that
 * cannot be read as an integer closes the dialog, while a number out of range keeps it open for
 * another try.
 */
#include "uPetLin.h"

#include "DialogFont.h"
#include "Icons.h"
#include "Platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TPetLin *PetLin = nullptr;

TPetLin::TPetLin(QWidget *owner, int64_t maxPosition)
    : QDialog(owner)
    , MaxPosition(maxPosition)
{
    setObjectName(QStringLiteral("PetLin"));
    setWindowTitle(QStringLiteral("Go to ..."));
    setFont(dialogFont());
    setGeometry(195, 258, 294, 125);

    Label1 = new QLabel(QStringLiteral("Please insert position to jump to:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 8);
    Label1->adjustSize();

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(24, 48, 145, 21);
    Label1->setBuddy(Edit1);

    BitBtn1 = new QPushButton(icons::tick(), QStringLiteral("Acept"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(184, 24, 89, 25);
    // Enter in the edit field presses this button.
    BitBtn1->setDefault(true);

    BitBtn2 = new QPushButton(icons::noSign(), QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(184, 64, 89, 25);

    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    Edit1->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, &TPetLin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TPetLin::BitBtn2Click);
}

int64_t TPetLin::ShowModal()
{
    // A dialog that goes away without an answer (hidden, or its event loop
    // ended from outside) jumps nowhere.
    m_result = -1;
    exec();
    return m_result;
}

void TPetLin::BitBtn1Click()
{
    // With MaxPosition 1000, "abc" closes the dialog with -1, "0" and "1001" beep and leave the
    // entry there to be corrected, and "1000" is accepted.
    const auto n = platform::StrToInt(Edit1->text());
    if (!n) {
        m_result = -1;
        done(Rejected);
        return;
    }
    if (*n < 1 || *n > MaxPosition) {
        platform::MessageBeep();
        return;
    }
    m_result = *n;
    done(Accepted);
}

void TPetLin::BitBtn2Click()
{
    m_result = -1;
    done(Rejected);
}
