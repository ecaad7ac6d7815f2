#pragma once
// Qt's file dialog with names kept as bytes. Qt's dialog lists a folder and
// hands back the name chosen as text, so it neither shows an entry whose
// name is not UTF-8 nor could it give back its bytes. This one lists those
// entries too (NonTextNamesProxy) and gives back the exact bytes of the
// name chosen, by a click, by Enter or a double click on its row, or typed
// where what is typed names one entry alone. A name typed with quotes in it
// opens as typed; Qt's dialog would take the quotes for marks around names.

#include <QAbstractItemModel>
#include <QFileDialog>

class NameOnlyIconProvider;
class NonTextNamesProxy;
class QLabel;
class QLineEdit;
class QListView;
class QTreeView;

class ByteNameFileDialog : public QFileDialog {
    Q_OBJECT
public:
    ByteNameFileDialog(QWidget *parent, const QString &caption, const NameOnlyIconProvider &icons);

    // The name accepted, as the system spells it; empty before that.
    QByteArray chosenName() const;

public slots:
    void accept() override;

private:
    void activate(const QModelIndex &index);
    void noteSelection();
    QModelIndexList selectedRowsShown() const;
    bool chooseTyped(const QString &text);
    void choose(const QByteArray &name);
    void updateNotice();

    NonTextNamesProxy *m_names = nullptr;
    QListView *m_list = nullptr;
    QTreeView *m_tree = nullptr;
    QLineEdit *m_edit = nullptr;
    // Says what the list cannot do: enter a folder whose name is not text,
    // or tell apart files whose names read alike when such a name is typed.
    QLabel *m_notice = nullptr;
    QByteArray m_picked; // the entry whose name is not text last chosen in the list
    QByteArray m_chosen; // set when this class, not Qt's, accepted the name
    bool m_readsAlike = false; // the name typed reads as several files' names
};
