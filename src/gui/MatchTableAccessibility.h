#pragma once
// The results table as assistive technology reads it: a list named as the
// view is, whose items are the model's rows, each read as its cells' texts
// one after another. Items are made only for the rows a reader asks about.

#include <QAccessibleWidget>
#include <QHash>

class MatchTable;

class MatchTableAccessible : public QAccessibleWidget {
public:
    explicit MatchTableAccessible(MatchTable *table);
    ~MatchTableAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    MatchTable *table() const;

    mutable QHash<int, QAccessible::Id> m_rows; // the items asked for, by row
};

// Makes MatchTable known to Qt's accessibility; safe to call more than once.
void installMatchTableAccessibility();
