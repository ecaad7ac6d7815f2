#pragma once
// The viewer window: one MDI child per open file. Owns the file's block
// reader, shows the current block as a hex page or as text, pages, jumps and
// searches.

#include "BlockReader.h"

#include <QByteArray>
#include <QMdiSubWindow>

#include <cstdint>
#include <memory>

class THexImage;
class TTextMemo;
class QVBoxLayout;

class TMDIChild : public QMdiSubWindow {
    Q_OBJECT
public:
    // A window without a reader: stays empty.
    explicit TMDIChild(QWidget *owner);
    // A window on a file: opens it and shows block 0.
    TMDIChild(QWidget *owner, const QByteArray &fileName);
    ~TMDIChild() override;

    bool TextMode = false;
    THexImage *HexImage = nullptr;
    TTextMemo *TextMemo = nullptr;
    std::unique_ptr<fileRead> Reader;
    int HexLine = 0;

    // The caption as a byte string: the file name as given, or "MDI Child".
    const QByteArray &Caption() const { return m_caption; }
    void SetCaption(const QByteArray &caption);

    void ShowBlock(const unsigned char *data, int count);
    const unsigned char *PageDown();
    const unsigned char *PageUp();
    const unsigned char *JumpToBlock(int64_t n);
    const unsigned char *JumpToPosition(int64_t position);
    [[nodiscard]] int64_t BlockOffset() const;

    void ShowHex(const unsigned char *data, int count);
    void PrepareHexImage();
    void DrawHexLine(const unsigned char *data, int remaining);

    void ShowText(const unsigned char *data, int count);
    void SetTextMode(bool value);

    // Searches forward from the start of the current block and reports the
    // first match's offset, or that there is none, in a message box.
    void FindText(const QByteArray &text);
    // True while a search runs in this window.
    bool Searching() const { return m_searchDepth > 0; }
    // Ends a search running in this window quietly, where it stands.
    void StopSearch() { ++m_searchGeneration; }

    void FormActivate();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void init();
    void showAndActivate();
    void afterMove();
    void flushDisplay();

    QByteArray m_caption;
    QWidget *m_client = nullptr;
    QVBoxLayout *m_layout = nullptr;
    bool m_closing = false;
    int m_searchDepth = 0;
    unsigned m_searchGeneration = 0;
    unsigned m_moves = 0;          // counts every move of the block
    bool m_positionPending = false; // the status shows an older block
};
