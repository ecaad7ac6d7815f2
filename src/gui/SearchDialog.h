#pragma once
// The search dialog: asks for the text to look for.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit SearchDialog(QWidget *parent);

    // Shows the dialog modally. True when "Acept" was pressed (or Enter);
    // anything else means no search.
    bool ask();
    // The text typed.
    QString text() const;

    QLabel *label() const { return m_label; }
    QLineEdit *edit() const { return m_edit; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void reject() override { done(CancelledCode); }

private:
    // The codes the dialog ends with.
    static constexpr int AcceptedCode = -1;
    static constexpr int CancelledCode = 1;

    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The bytes a typed search text stands for: one byte per character where
// every character is in the single-byte range the text view shows (Latin-1),
// else the text's UTF-8 encoding.
QByteArray searchBytes(const QString &text);
