#pragma once
// The go-to dialog: asks for a byte position from 1 to MaxPosition.

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class TPetLin : public QDialog {
    Q_OBJECT
public:
    TPetLin(QWidget *owner, int64_t maxPosition);

    // Shows the dialog modally. Returns the accepted position (1 to
    // MaxPosition), or -1 when cancelled or the entry is not a number.
    int64_t ShowModal();

    void BitBtn1Click(); // Acept
    void BitBtn2Click(); // Cancel

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    const int64_t MaxPosition;

public slots:
    // Esc and the close box end the dialog as Cancel does.
    void reject() override { BitBtn2Click(); }

private:
    int64_t m_result = 0;
};

extern TPetLin *PetLin;
