#pragma once

#include <QWidget>

namespace tolvane {

class AppState;
class GlyphWidget;
class ProgressRing;
class TextLabel;

// The status chip at the foot of the pane: locating winget (busy ring), winget found with its
// version and whether we run as administrator (green tick), or winget missing (red mark).
// A click (or Space, Enter) on it asks for the system check.
class WingetChip : public QWidget
{
    Q_OBJECT

public:
    explicit WingetChip(QWidget *parent = nullptr);

    void refresh(const AppState &state);
    QString text() const;
    bool isBusy() const;
    GlyphWidget *symbol() const { return m_symbol; }

    // The chip's line for the state.
    static QString textFor(const AppState &state);

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ProgressRing *m_ring;
    GlyphWidget *m_symbol;
    TextLabel *m_text;
};

} // namespace tolvane
