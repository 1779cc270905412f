/*
 * Builds a page that shows only a header whose title follows the app state. The constructor stacks
 * the header, then the missing-winget bar on pages 0 and 1, then a stretch that pushes both to the
 * top. It also registers a state observer that calls refresh. refresh picks the title from the
 * page number and, on page 0, from the category key.
 */
#include "ui/placeholder_page.h"

#include "state/app_state.h"
#include "ui/page_header.h"
#include "ui/state_observer.h"
#include "ui/ui_texts.h"
#include "ui/winget_missing_bar.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

PlaceholderPage::PlaceholderPage(AppState &state, int page, std::optional<QString> categoryKey,
                                 QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_page(page)
    , m_categoryKey(std::move(categoryKey))
    , m_header(new PageHeader2(QString(), QString()))
{
    setObjectName(u"placeholderPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    // The test is page <= 1, so a negative page number also gets the bar.
    if (page <= 1)
        layout->addWidget(wingetMissingBar(state));
    layout->addStretch(1);
    // The observer reruns refresh on state changes; the direct call after it gives the header its
    // first title.
    new StateObserver(state, this, [this] { refresh(); });
    refresh();
}

void PlaceholderPage::refresh()
{
    QString title;
    switch (m_page) {
    case 0:
        // The installed key is checked before any category lookup. A key that names no known
        // category, or no key at all, falls back to the apps title.
        if (m_categoryKey == u"@installed"_s) {
            title = uitext::navInstalled;
        } else if (const Category *category
                   = m_categoryKey ? m_state.categoryById(*m_categoryKey) : nullptr) {
            title = category->name;
        } else {
            title = uitext::navApps;
        }
        break;
    case 1:
        title = uitext::navSearch;
        break;
    // Any page number other than 0 and 1 shows the queue title.
    default:
        title = uitext::navQueue;
        break;
    }
    m_header->setTitle(title);
}

} // namespace tolvane
