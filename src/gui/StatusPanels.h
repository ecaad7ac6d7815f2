#pragma once
// The status bar: four panels side by side, the last one reaching the
// cursor panel and the encoding panel at the end of the bar. Panel widths are set from outside;
// the labels have fixed sizes so that changing a text never relays out the
// bar, except when a number needs more room than its panel has: numbers are
// never cut. The encoding panel is as wide as its text, and a click on it
// is reported.

#include <QStatusBar>

#include <array>

class QLabel;

class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget *parent);

    static constexpr int Count = 4;
    // Panels from this one on hold numbers (the offset and the size).
    static constexpr int NumberPanel = 2;

    void setPanelText(int index, const QString &text);
    QString panelText(int index) const;
    void setPanelWidth(int index, int width);
    // The width set for the panel; it shows wider when its number needs it.
    int panelWidth(int index) const { return m_widths[static_cast<size_t>(index)]; }
    QLabel *panel(int index) const { return m_labels[static_cast<size_t>(index)]; }

    // Where the hex view's cursor stands and how much is selected, just
    // before the encoding panel, as wide as its text; gone while empty.
    void setCursorText(const QString &text);
    QLabel *cursorPanel() const { return m_cursor; }

    // The active window's encoding, at the right end; empty without one.
    void setEncodingText(const QString &text);
    QLabel *encodingPanel() const { return m_encoding; }

signals:
    // The encoding panel was clicked.
    void encodingPanelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placePanels();

    QWidget *m_row = nullptr;
    std::array<QLabel *, Count> m_labels{};
    QLabel *m_cursor = nullptr;
    QLabel *m_encoding = nullptr;
    std::array<int, Count> m_widths{{210, 50, 50, 50}};
    // True while a number panel holds room taken from the others.
    bool m_borrowing = false;
};
