#pragma once

#include <QComboBox>

namespace tolvane {

// The Fluent drop-down: a chevron at the end side instead of Fusion's sunken arrow button, and
// the shown text in its own direction (".NET" is not drawn "NET."), as the items of its list.
class ComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tolvane
