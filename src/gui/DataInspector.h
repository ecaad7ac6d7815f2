#pragma once
// The data inspector: what the bytes at the hex view's cursor read as, one
// row per reading (integers of each width and byte order, floating-point
// numbers, a UTF-8 character, a Unix time).

#include <QTreeWidget>

class DataInspector : public QTreeWidget {
    Q_OBJECT
public:
    explicit DataInspector(QWidget *parent = nullptr);

    // Shows what bytes read as: the bytes at the cursor, up to eight, fewer
    // only where the file ends; the rows that need more say so.
    void showBytes(const QByteArray &bytes);
    // No cursor: every value blank.
    void clearValues();

    // What a row shows for a value its bytes do not reach.
    static QString notAvailable() { return QStringLiteral("not available"); }
};
