#pragma once
// The go-to dialog: asks for a byte position in a file of a given size,
// typed as a number, a size ("512M"), a share of the file ("50%") or "end",
// or, with its box checked, as a move from the current block's start.

#include <QDialog>

#include <cstdint>

class Desktop;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class GoToDialog : public QDialog {
    Q_OBJECT
public:
    // maxPosition is the file's size (0 without a file), blockStart where
    // the current block starts. Beeps through desktop at a position out of
    // range.
    GoToDialog(Desktop &desktop, QWidget *parent, int64_t maxPosition, int64_t blockStart = 0);

    // Shows the dialog modally. Returns the accepted position (0 to
    // maxPosition; a plain number from the file's start is 1 or more), or
    // -1 when cancelled or the entry is not a position.
    int64_t ask();

    int64_t maxPosition() const { return m_maxPosition; }
    // The file's size came in anew while the dialog was open.
    void setMaxPosition(int64_t maxPosition) { m_maxPosition = maxPosition; }
    QLabel *label() const { return m_label; }
    QLineEdit *edit() const { return m_edit; }
    // What the edit takes, under it; it follows the box.
    QLabel *formsLine() const { return m_forms; }
    QCheckBox *fromBlockBox() const { return m_fromBlock; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    // Esc and the close box end the dialog as Cancel does.
    void reject() override { cancel(); }

private:
    void layOutAdditions();
    void showForms();
    void acceptPosition();
    void cancel();

    int64_t m_maxPosition;
    const int64_t m_blockStart;
    Desktop &m_desktop;
    int64_t m_result = 0;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_forms = nullptr;
    QCheckBox *m_fromBlock = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};
