#pragma once

#include "ui/glyph.h"
#include "ui/shell/pane_button.h"

class QMimeData;

namespace tolvane {

class AppState;
struct Category;

// A category in the pane: its icon, its name (cut off when too long) and its program count.
// Also a drop target for a program dragged out of its row: it accepts a program of another
// category only, shows the accent outline while one hovers, and moves it on drop.
class CategoryTile : public PaneButton
{
    Q_OBJECT

public:
    CategoryTile(AppState &state, QWidget *parent = nullptr);

    void setCategory(const Category &category, int count);
    QString categoryId() const { return m_id; }
    Glyph glyph() const { return m_glyph; }
    int count() const { return m_count; }
    bool isDropHighlighted() const { return m_dropHover; }

    // Whether a drag with `data` may drop here: a program of the list whose category is not
    // this one.
    bool accepts(const QMimeData *data) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setDropHover(bool hover);

    AppState &m_state;
    QString m_id;
    Glyph m_glyph = 0xE838;
    int m_count = 0;
    bool m_dropHover = false;
};

} // namespace tolvane
