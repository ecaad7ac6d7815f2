/*
 * Fills a two-column tree with one row per entry of bytevalues::rows() and later rewrites only the
 * value column. Row r of the tree stands for entry r of that table, so rows must not be sorted,
 * added or removed after the constructor. Each row's spoken name, kept in column 0, is the start
 * of the text spoken for its value.
 */
#include "DataInspector.h"

#include "ByteValues.h"

#include <QHeaderView>

DataInspector::DataInspector(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("dataInspector"));
    setAccessibleName(QStringLiteral("Data inspector"));
    setHeaderLabels({ QStringLiteral("Type"), QStringLiteral("Value") });
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const bytevalues::Row &row : bytevalues::rows()) {
        auto *item = new QTreeWidgetItem(this);
        item->setText(0, QString::fromStdString(bytevalues::rowName(row)));
        item->setData(0, Qt::AccessibleTextRole, QString::fromStdString(bytevalues::spokenRowName(row)));
    }
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

void DataInspector::showBytes(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto available = static_cast<std::size_t>(bytes.size());
    const auto &rows = bytevalues::rows();
    for (int r = 0; r < topLevelItemCount(); ++r) {
        // rowValue is told how many bytes there are and gives no value where the row needs more;
        // an empty array therefore passes through the same path.
        const auto value = bytevalues::rowValue(rows[static_cast<std::size_t>(r)], data, available);
        const QString text = value ? QString::fromStdString(*value) : notAvailable();
        QTreeWidgetItem *item = topLevelItem(r);
        item->setText(1, text);
        // A value heard by itself says what it is.
        item->setData(
            1, Qt::AccessibleTextRole, item->data(0, Qt::AccessibleTextRole).toString() + QStringLiteral(": ") + text);
    }
}

void DataInspector::clearValues()
{
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem *item = topLevelItem(r);
        item->setText(1, QString());
        // An empty QVariant takes away the spoken text too, or a blank cell would still be read
        // out with its last value.
        item->setData(1, Qt::AccessibleTextRole, QVariant());
    }
}
