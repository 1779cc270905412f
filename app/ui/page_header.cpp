/*
 * Builds a page's header row: a stretching column with the title and, under it, the subtitle,
 * followed by the caller's action widgets at their natural size. Both labels elide instead of
 * widening the page. The subtitle is shown only while it has text, and setSubtitle keeps that rule
 * when the text changes later.
 */
#include "ui/page_header.h"

#include "ui/set_shown.h"
#include "ui/text_label.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

PageHeader::PageHeader(const QString &title, const QString &subtitle,
                       const QList<QWidget *> &actions, QWidget *parent)
    : QWidget(parent)
    , m_title(new TextLabel(title))
    , m_subtitle(new TextLabel(subtitle))
{
    setObjectName(u"pageHeader"_s);
    m_title->setObjectName(u"pageTitle"_s);
    m_title->setPixelFont(kTitleSize, QFont::DemiBold);
    m_title->setElided(true);
    m_subtitle->setObjectName(u"pageSubtitle"_s);
    m_subtitle->setPixelFont(kBodySize);
    m_subtitle->setSecondary(true);
    m_subtitle->setElided(true);
    setShown(m_subtitle, !subtitle.isEmpty());

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    text->addWidget(m_title);
    text->addWidget(m_subtitle);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(28, 24, 28, 12);
    row->setSpacing(8);
    // Stretch 1 gives all the free width to the text column, so long titles elide while the
    // actions keep their size hint.
    row->addLayout(text, 1);
    // The actions are added in list order, so the first one sits nearest the text.
    for (QWidget *action : actions) {
        row->addWidget(action, 0, Qt::AlignVCenter);
    }
}

void PageHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}

void PageHeader::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    setShown(m_subtitle, !subtitle.isEmpty());
}

} // namespace tolvane
