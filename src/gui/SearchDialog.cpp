/*
 * Builds the search dialog by hand at fixed positions and turns its boxes into a SearchRequest.
 * Pressing the accept button runs planSearch on that request, and the dialog closes only when the
 * plan has no error; otherwise the error is shown and the user can try again. offerAllFiles must
 * be called before ask() for the all-files box to be usable. After ask() returns true, request()
 * reads the choices from the widgets, which keep their state once the dialog is hidden.
 */
#include "SearchDialog.h"

#include "Desktop.h"
#include "DialogFont.h"
#include "Icons.h"
#include "Platform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace {
// The rows of check boxes below the buttons: the only room the dialog grows by.
constexpr int ChoicesTop = 86;
constexpr int ChoicesHeight = 17;
// Rows are 17 high with 4 between them: this one starts at 86 + 17 + 4 = 107, the third at 107 +
// 17 + 4 = 128, and the dialog ends at 128 + 17 + 6 = 151.
constexpr int SecondRowTop = ChoicesTop + ChoicesHeight + 4;
constexpr int DesignedHeight = 87;
constexpr int ThirdRowTop = SecondRowTop + ChoicesHeight + 4;
constexpr int GrownHeight = ThirdRowTop + ChoicesHeight + 6;
} // namespace

SearchDialog::SearchDialog(Desktop &desktop, QWidget *parent, TextEncoding encoding, const SearchRequest &choices)
    : QDialog(parent)
    , m_desktop(desktop)
    , m_encoding(encoding)
{
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(QStringLiteral("Search"));
    setFont(dialogFont());
    move(215, 171);
    // Fails the build if the row constants change so that the dialog is no taller than
    // DesignedHeight.
    static_assert(GrownHeight > DesignedHeight);
    setFixedSize(234, GrownHeight);

    // The widgets are children of the dialog, which deletes them; the members only point to them.
    m_label = new QLabel(QStringLiteral("Please enter string to look for:"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->move(40, 8);
    m_label->adjustSize();

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setGeometry(40, 32, 145, 21);
    // Texts of any length can be searched; the box's own limit would cut
    // longer ones without a word.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    // The caption has no shortcut letter; as a buddy it still names the edit box for assistive
    // technology.
    m_label->setBuddy(m_edit);

    m_accept = new QPushButton(icons::tick(), QStringLiteral("Acept"), this);
    m_accept->setObjectName(QStringLiteral("acceptButton"));
    m_accept->setGeometry(10, 56, 89, 25);
    m_accept->setDefault(true);

    m_cancel = new QPushButton(icons::noSign(), QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setGeometry(130, 56, 89, 25);

    m_hex = new QCheckBox(QStringLiteral("&Hex"), this);
    m_hex->setObjectName(QStringLiteral("hexBox"));
    m_hex->setToolTip(QStringLiteral("The text is bytes in hex: 4a c3 b6 or 4AC3B6; ?? stands for any byte"));
    m_hex->setGeometry(10, ChoicesTop, 89, ChoicesHeight);
    m_hex->setChecked(choices.hex);

    m_matchCase = new QCheckBox(QStringLiteral("&Match case"), this);
    m_matchCase->setObjectName(QStringLiteral("matchCaseBox"));
    m_matchCase->setGeometry(130, ChoicesTop, 100, ChoicesHeight);
    m_matchCase->setChecked(choices.matchCase);
    // Hex bytes are matched as they are.
    m_matchCase->setEnabled(!choices.hex);
    // Made after the hex box got its starting value, so that value had to be applied by the direct
    // call above. Disabling leaves the check mark alone, and it counts again once hex is off.
    connect(m_hex, &QCheckBox::toggled, m_matchCase, [this](bool hex) { m_matchCase->setEnabled(!hex); });

    m_regex = new QCheckBox(QStringLiteral("&Regular expression"), this);
    m_regex->setObjectName(QStringLiteral("regexBox"));
    m_regex->setToolTip(QStringLiteral("The text is a regular expression in Hyperscan's syntax: PCRE's, without "
                                       "back-references or look-around; ^ and $ match at each line"));
    m_regex->setGeometry(10, ThirdRowTop, 214, ChoicesHeight);
    // If the choices ask for both, hex wins.
    m_regex->setChecked(choices.regex && !choices.hex);
    // Bytes in hex or an expression, not both.
    connect(m_hex, &QCheckBox::toggled, m_regex, [this](bool hex) {
        // Each box only clears the other when it is switched on. Checking hex unchecks this box,
        // whose own toggled(false) is then ignored by the handler below, so the two cannot call
        // each other in a loop.
        if (hex)
            m_regex->setChecked(false);
    });
    connect(m_regex, &QCheckBox::toggled, m_hex, [this](bool regex) {
        if (regex)
            m_hex->setChecked(false);
    });

    m_backward = new QCheckBox(QStringLiteral("&Backward"), this);
    m_backward->setObjectName(QStringLiteral("backwardBox"));
    m_backward->setToolTip(
        QStringLiteral("Toward the file's start: the last match before the one shown or the current block"));
    m_backward->setGeometry(10, SecondRowTop, 100, ChoicesHeight);
    m_backward->setChecked(choices.backward);

    m_allFiles = new QCheckBox(QStringLiteral("&All open files"), this);
    m_allFiles->setObjectName(QStringLiteral("allFilesBox"));
    m_allFiles->setAccessibleName(QStringLiteral("Find all in all open files"));
    m_allFiles->setToolTip(QStringLiteral("Find all: every match in every open window's file, each in its window's "
                                          "encoding, listed by file"));
    m_allFiles->setGeometry(130, SecondRowTop, 100, ChoicesHeight);
    m_allFiles->setChecked(choices.allFiles);
    // Only Find all lists more than one file.
    m_allFiles->setEnabled(false);

    // Follows the layout from top to bottom. The expression box was created before the second
    // row's boxes but stands below them, so creation order would visit it too early.
    setTabOrder(m_edit, m_accept);
    setTabOrder(m_accept, m_cancel);
    setTabOrder(m_cancel, m_hex);
    setTabOrder(m_hex, m_matchCase);
    setTabOrder(m_matchCase, m_backward);
    setTabOrder(m_backward, m_allFiles);
    setTabOrder(m_allFiles, m_regex);
    m_edit->setFocus();

    // The button leads to the check and not to accept(), so a text that cannot be searched does
    // not close the dialog. Cancel ends with the same code as reject(), which Escape reaches.
    connect(m_accept, &QPushButton::clicked, this, &SearchDialog::acceptIfSearchable);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(CancelledCode); });
}

// The box may already be checked from the starting choices; until this call it stays disabled and
// acceptIfSearchable disregards it.
void SearchDialog::offerAllFiles(const QList<TextEncoding> &encodings)
{
    m_allEncodings = encodings;
    m_allFiles->setEnabled(true);
}

// Compare with the dialog's own code only: CancelledCode is 1, the value of QDialog::Accepted, so
// a test against Qt's constant would take a cancelled search for an accepted one.
bool SearchDialog::ask()
{
    return platform::ExecModal(*this) == AcceptedCode;
}

QString SearchDialog::text() const
{
    return m_edit->text();
}

// Check marks are reported even for disabled boxes, so allFiles can be true when offerAllFiles was
// never called.
SearchRequest SearchDialog::request() const
{
    SearchRequest r;
    r.text = m_edit->text().toStdU16String();
    r.hex = m_hex->isChecked();
    r.matchCase = m_matchCase->isChecked();
    r.regex = m_regex->isChecked();
    r.backward = m_backward->isChecked();
    r.allFiles = m_allFiles->isChecked();
    return r;
}

void SearchDialog::acceptIfSearchable()
{
    const SearchRequest asked = request();
    const SearchPlan plan = planSearch(asked, m_encoding);
    // Over all files, a window whose encoding cannot hold the text is
    // skipped: one that can is enough.
    const bool anyFile = asked.allFiles && m_allFiles->isEnabled()
        && std::any_of(m_allEncodings.cbegin(), m_allEncodings.cend(),
            [&asked](TextEncoding e) { return planSearch(asked, e).error.empty(); });
    // With an empty list of encodings anyFile is false and the dialog's own encoding decides
    // alone. The message below also comes from that encoding's plan, even when all files were
    // asked for.
    if (plan.error.empty() || anyFile) {
        done(AcceptedCode);
        return;
    }
    // Says what is wrong and stays open, the text ready to mend.
    m_desktop.showMessage(QString::fromStdString(plan.error));
    m_edit->setFocus();
    m_edit->selectAll();
}
