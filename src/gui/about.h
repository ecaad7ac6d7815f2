#pragma once
// The About box: "Well, all right!" closes it, "Ah, no!" ends the program.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *owner);

    void OKButtonClick();
    void BitBtn1Click();

    QFrame *Panel1 = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Notice1 = nullptr;
    QLabel *Notice2 = nullptr;
    QLabel *Comments = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *BitBtn1 = nullptr;

protected:
    // Esc presses "Ah, no!"; the close box closes the box as "Well, all right!".
    void keyPressEvent(QKeyEvent *event) override;
};

extern TAboutBox *AboutBox;
