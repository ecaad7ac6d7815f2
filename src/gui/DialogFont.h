#pragma once
#include <QFont>

// The dialogs' font: "MS Sans Serif", 8 point.
inline QFont dialogFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    return f;
}
