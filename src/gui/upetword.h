#pragma once
// The search dialog: asks for the text to look for.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TSearch : public QDialog {
    Q_OBJECT
public:
    explicit TSearch(QWidget *owner);

    // -1 when "Acept" was pressed; anything else means no search.
    int ShowModal() { return exec(); }

    void BitBtn1Click(); // Acept: -1
    void BitBtn2Click(); // Cancel: 1

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

public slots:
    void reject() override { BitBtn2Click(); }
};

extern TSearch *Search;

// The bytes a typed search text stands for: one byte per character where
// every character is in the single-byte range the text view shows (Latin-1),
// else the text's UTF-8 encoding.
QByteArray searchBytes(const QString &text);
