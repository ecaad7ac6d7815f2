#pragma once
// The go-to dialog: asks for a byte position from 1 to maxPosition.

#include <QDialog>

#include <cstdint>

class Desktop;
class QLabel;
class QLineEdit;
class QPushButton;

class GoToDialog : public QDialog {
    Q_OBJECT
public:
    // Beeps through desktop at a position out of range.
    GoToDialog(Desktop &desktop, QWidget *parent, int64_t maxPosition);

    // Shows the dialog modally. Returns the accepted position (1 to
    // maxPosition), or -1 when cancelled or the entry is not a number.
    int64_t ask();

    int64_t maxPosition() const { return m_maxPosition; }
    // The file's size came in anew while the dialog was open.
    void setMaxPosition(int64_t maxPosition) { m_maxPosition = maxPosition; }
    QLabel *label() const { return m_label; }
    QLineEdit *edit() const { return m_edit; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    // Esc and the close box end the dialog as Cancel does.
    void reject() override { cancel(); }

private:
    void acceptPosition();
    void cancel();

    int64_t m_maxPosition;
    Desktop &m_desktop;
    int64_t m_result = 0;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};
