#include "ui/queue/status_icon.h"

#include "ui/progress_ring.h"
#include "ui/set_shown.h"

#include <QStackedLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kSize = 18;

} // namespace

StatusIconLook statusIcon(InstallStatus status)
{
    const QColor grey(0x6E6E6E);
    switch (status) {
    case InstallStatus::none:
    case InstallStatus::waiting:
        return {0xE917, grey};
    case InstallStatus::installing:
        return {std::nullopt, QColor()};
    case InstallStatus::done:
        return {0xEC61, QColor(0x107C10)};
    case InstallStatus::failed:
        return {0xEB90, QColor(0xC42B1C)};
    case InstallStatus::skipped:
        return {0xECE4, grey};
    }
    return {0xE917, grey};
}

StatusIcon::StatusIcon(QWidget *parent)
    : QWidget(parent)
    , m_glyph(new GlyphWidget(0xE917, kSize, GlyphTint::Secondary))
    , m_ring(new ProgressRing(kSize))
{
    setObjectName(u"statusIcon"_s);
    setFixedSize(kSize, kSize);
    m_glyph->setObjectName(u"statusGlyph"_s);
    m_ring->setObjectName(u"statusRing"_s);
    auto *layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_glyph);
    layout->addWidget(m_ring);
    setStatus(InstallStatus::none);
}

void StatusIcon::setStatus(InstallStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    const StatusIconLook look = statusIcon(status);
    auto *layout = static_cast<QStackedLayout *>(this->layout());
    if (look.glyph) {
        m_glyph->setGlyph(*look.glyph);
        m_glyph->setColor(look.color);
        layout->setCurrentWidget(m_glyph);
    } else {
        layout->setCurrentWidget(m_ring);
    }
}

bool StatusIcon::showsRing() const
{
    return !statusIcon(m_status.value_or(InstallStatus::none)).glyph;
}

std::optional<Glyph> StatusIcon::shownGlyph() const
{
    return statusIcon(m_status.value_or(InstallStatus::none)).glyph;
}

QColor StatusIcon::shownColor() const
{
    return statusIcon(m_status.value_or(InstallStatus::none)).color;
}

} // namespace tolvane
