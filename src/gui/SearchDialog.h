#pragma once
// The search dialog: asks for the text to look for, and whether it is
// written in hex or is a regular expression, whether case matters and which
// way to search.

#include "SearchRequest.h"

#include <QDialog>
#include <QList>

class Desktop;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    // encoding is the one the text will be searched in; the check boxes
    // start as choices says (the edit box always starts empty). A text that
    // cannot be searched is reported through desktop.
    SearchDialog(Desktop &desktop, QWidget *parent, TextEncoding encoding = defaultTextEncoding(),
        const SearchRequest &choices = SearchRequest());

    // Offers the "All open files" box (Find all's): the text is then
    // searchable when it can be searched in any of these encodings, the
    // open windows'.
    void offerAllFiles(const QList<TextEncoding> &encodings);

    // Shows the dialog modally. True when "Acept" was pressed (or Enter)
    // with a text that can be searched; anything else means no search.
    bool ask();
    // The text typed.
    QString text() const;
    // The text and the choices made.
    SearchRequest request() const;

    QLabel *label() const { return m_label; }
    QLineEdit *edit() const { return m_edit; }
    QCheckBox *hexBox() const { return m_hex; }
    QCheckBox *matchCaseBox() const { return m_matchCase; }
    QCheckBox *regexBox() const { return m_regex; }
    QCheckBox *backwardBox() const { return m_backward; }
    QCheckBox *allFilesBox() const { return m_allFiles; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void reject() override { done(CancelledCode); }

private:
    // The codes the dialog ends with.
    static constexpr int AcceptedCode = -1;
    static constexpr int CancelledCode = 1;

    void acceptIfSearchable();

    Desktop &m_desktop;
    TextEncoding m_encoding;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QCheckBox *m_hex = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_regex = nullptr;
    QCheckBox *m_backward = nullptr;
    QCheckBox *m_allFiles = nullptr;
    QList<TextEncoding> m_allEncodings;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};
