#pragma once
// The About box: "Well, all right!" closes it, "Ah, no!" ends the program.

#include <QDialog>

class QPushButton;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent);

    QPushButton *okButton() const { return m_ok; }
    QPushButton *quitButton() const { return m_quit; }

protected:
    // Esc presses "Ah, no!"; the close box closes the box as "Well, all right!".
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Ends the program here and now: no window is asked to close.
    [[noreturn]] static void quitProgram();

    QPushButton *m_ok = nullptr;
    QPushButton *m_quit = nullptr;
};
