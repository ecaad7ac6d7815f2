#include "FileList.h"

#include "Desktop.h"
#include "Platform.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>

namespace {
QByteArray itemName(const QComboBox *box, int i) { return box->itemData(i).toByteArray(); }
QByteArray tabName(const QTabBar *bar, int i) { return bar->tabData(i).toByteArray(); }
} // namespace

QString FileList::labelText(const QByteArray &name)
{
    return platform::DisplayName(name).replace(QLatin1Char('&'), QLatin1String("&&"));
}

FileList::FileList(Desktop &desktop, QComboBox *list, QTabBar *tabs, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_list(list)
    , m_tabs(tabs)
{
    connect(list, &QComboBox::activated, this, &FileList::listChosen);
    connect(tabs, &QTabBar::currentChanged, this, &FileList::tabChosen);
    m_edit = list->lineEdit();
    m_edit->installEventFilter(this);
}

bool FileList::eventFilter(QObject *watched, QEvent *event)
{
    // A double click in the list's text field chooses as a click does. The
    // type is tested first: while the main window is torn down, the edit
    // reports events from a list that is no longer whole.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_edit && m_list)
        listChosen();
    return QObject::eventFilter(watched, event);
}

void FileList::listChosen()
{
    const int i = m_list->currentIndex();
    emit chosen(i >= 0 ? itemName(m_list, i) : QByteArray());
}

void FileList::tabChosen()
{
    const int i = m_tabs->currentIndex();
    emit chosen(i >= 0 ? tabName(m_tabs, i) : QByteArray());
}

void FileList::setToolTips(const QStringList &tips)
{
    if (!m_list || !m_tabs)
        return;
    for (int i = 0; i < tips.size() && i < m_list->count(); ++i)
        m_list->setItemData(i, tips.at(i).isEmpty() ? QVariant() : QVariant(tips.at(i)), Qt::ToolTipRole);
    for (int i = 0; i < tips.size() && i < m_tabs->count(); ++i)
        m_tabs->setTabToolTip(i, tips.at(i));
}

void FileList::rebuild(const std::function<QList<QByteArray>()> &entryNames)
{
    // The tab bar lays out every tab for each tab inserted, so filling it
    // from empty on every open would cost the cube of the window count.
    QPointer<FileList> self(this);
    int count = 0;
    for (int i = 0;; ++i) {
        const QList<QByteArray> names = entryNames();
        count = static_cast<int>(names.size());
        if (i >= count)
            break;
        const QByteArray &name = names.at(i);
        {
            const QSignalBlocker blockList(m_list);
            const QSignalBlocker blockTabs(m_tabs);
            if (i >= m_list->count() || itemName(m_list, i) != name) {
                if (m_list->count() < count) {
                    m_list->insertItem(i, platform::DisplayName(name), name);
                } else {
                    m_list->setItemText(i, platform::DisplayName(name));
                    m_list->setItemData(i, name);
                }
            }
            if (i >= m_tabs->count() || tabName(m_tabs, i) != name) {
                if (m_tabs->count() < count)
                    m_tabs->insertTab(i, labelText(name));
                else
                    m_tabs->setTabText(i, labelText(name));
                m_tabs->setTabData(i, name);
            }
            if (i == 0) {
                // As after filling empty controls: their first entry is chosen.
                m_list->setCurrentIndex(0);
                m_tabs->setCurrentIndex(0);
            }
        }
        m_desktop.processEvents();
        if (!self || !m_list || !m_tabs)
            return;
    }
    const QSignalBlocker blockList(m_list);
    const QSignalBlocker blockTabs(m_tabs);
    while (m_list->count() > count)
        m_list->removeItem(m_list->count() - 1);
    while (m_tabs->count() > count)
        m_tabs->removeTab(m_tabs->count() - 1);
    if (m_list->count() > 0)
        m_list->setCurrentIndex(0);
    else
        m_list->clear();
}

void FileList::select(const QByteArray &name)
{
    const QByteArray key = platform::ExtractFileName(name);
    for (int i = 0; m_list && i < m_list->count(); ++i) {
        if (itemName(m_list, i) == key) {
            const QSignalBlocker block(m_list);
            m_list->setCurrentIndex(i);
            break;
        }
    }
    for (int i = 0; m_tabs && i < m_tabs->count(); ++i) {
        if (tabName(m_tabs, i) == key) {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(i);
            break;
        }
    }
}

void FileList::remove(const QByteArray &name)
{
    if (name.isEmpty() || !m_list || !m_tabs)
        return;
    const QByteArray key = platform::ExtractFileName(name);
    for (int i = 0; i < m_list->count(); ++i) {
        if (itemName(m_list, i) == key) {
            const QSignalBlocker block(m_list);
            m_list->removeItem(i);
            break;
        }
    }
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (tabName(m_tabs, i) == key) {
            const QSignalBlocker block(m_tabs);
            m_tabs->removeTab(i);
            break;
        }
    }
}

void FileList::clearAndDisable()
{
    if (!m_list || !m_tabs)
        return;
    {
        const QSignalBlocker block(m_list);
        m_list->setEnabled(false);
        m_list->clear();
        m_list->setEditText(QString());
    }
    const QSignalBlocker block(m_tabs);
    m_tabs->setEnabled(false);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(m_tabs->count() - 1);
}

void FileList::enable()
{
    if (!m_list || !m_tabs)
        return;
    m_list->setEnabled(true);
    m_tabs->setEnabled(true);
    m_tabs->setVisible(true);
}
