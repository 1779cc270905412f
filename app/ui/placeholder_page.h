#pragma once

#include <QWidget>

#include <optional>

namespace tolvane {

class AppState;
class PageHeader2;

// Stands in for the programs, search and queue pages until they are built: the page's header
// (and, on the programs and search pages, the missing-winget bar under it).
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    PlaceholderPage(AppState &state, int page, std::optional<QString> categoryKey,
                    QWidget *parent = nullptr);

    void refresh();

private:
    AppState &m_state;
    int m_page;
    std::optional<QString> m_categoryKey;
    PageHeader2 *m_header;
};

} // namespace tolvane
