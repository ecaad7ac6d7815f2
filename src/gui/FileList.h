#pragma once
// The list of open files and its tabs: one entry per viewer window, named by
// the window's entry name, most recently active first.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class Desktop;
class QComboBox;
class QTabBar;

class FileList : public QObject {
    Q_OBJECT
public:
    // The rebuild runs pending events through desktop.
    FileList(Desktop &desktop, QComboBox *list, QTabBar *tabs, QObject *parent);

    // Makes the entries name the windows entryNames() gives, in its order.
    // Pending events run after each entry, so the names are asked for anew
    // each time; entries that already name the right window are kept.
    void rebuild(const std::function<QList<QByteArray>()> &entryNames);
    // Shows the entry of that name as current in the list and the tabs. Runs
    // no pending events: it answers activations, in the middle of Qt's own
    // work.
    void select(const QByteArray &name);
    // Removes the entry of that name.
    void remove(const QByteArray &name);
    // Tool tips for the entries, in their order (empty: none).
    void setToolTips(const QStringList &tips);
    // No windows: both controls empty and off.
    void clearAndDisable();
    // Some windows: both controls on.
    void enable();

    // A name as a menu item or tab shows it ('&' would mark an access key).
    static QString labelText(const QByteArray &name);

signals:
    // A person chose an entry: clicked or double-clicked the list, or chose
    // a tab. Empty when the control has no current entry.
    void chosen(const QByteArray &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listChosen();
    void tabChosen();

    Desktop &m_desktop;
    QPointer<QComboBox> m_list;
    QPointer<QTabBar> m_tabs;
    QObject *m_edit = nullptr; // compared only, never followed
};
