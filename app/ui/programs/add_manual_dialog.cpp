/*
 * Builds the dialog for adding a program by package id and hands the result to the app state. The
 * constructor lays out three labelled fields and two buttons. add reads the fields, fills in
 * defaults, calls AppState::addApp and closes the dialog with a true result; cancel closes it with
 * false. addManual creates the dialog, opens it and returns it.
 */
#include "ui/programs/add_manual_dialog.h"

#include "state/app_state.h"
#include "ui/combo_box.h"
#include "ui/programs/apps_page.h"
#include "ui/programs/programs_texts.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

TextLabel *fieldLabel(const QString &text)
{
    auto *label = new TextLabel(text);
    label->setPixelFont(kBodySize);
    return label;
}

} // namespace

AddManualDialog::AddManualDialog(QWidget *anchor, AppState &state,
                                 std::optional<QString> categoryKey)
    : ContentDialog(anchor, uitext::addManualTitle)
    , m_state(state)
    , m_categoryKey(std::move(categoryKey))
    , m_id(new QLineEdit)
    , m_name(new QLineEdit)
    , m_source(new ComboBox)
{
    setObjectName(u"addManual"_s);
    setMaximumContentSize(368, 480);
    setClosesOnOutsideClick(true);
    m_id->setObjectName(u"idEdit"_s);
    m_id->setPlaceholderText(uitext::packageIdPlaceholder);
    // Package ids are left-to-right text, so the field stays left to right even in a right-to-left
    // dialog.
    m_id->setLayoutDirection(Qt::LeftToRight);
    m_name->setObjectName(u"nameEdit"_s);
    m_name->setPlaceholderText(uitext::optionalPlaceholder);
    m_source->setObjectName(u"sourceBox"_s);
    // Each item's data is the source key passed to addApp; its text is only what the list shows.
    m_source->addItem(u"winget"_s, u"winget"_s);
    m_source->addItem(u"Microsoft Store"_s, u"msstore"_s);

    body()->addWidget(fieldLabel(uitext::packageIdLabel));
    body()->addWidget(m_id);
    body()->addWidget(fieldLabel(uitext::displayNameLabel));
    body()->addWidget(m_name);
    body()->addWidget(fieldLabel(uitext::sourceLabel));
    body()->addWidget(m_source);

    m_add = ContentDialog::addButton(uitext::add, ButtonRole::Primary);
    m_add->setObjectName(u"addButton"_s);
    m_cancel = ContentDialog::addButton(uitext::cancel, ButtonRole::Standard);
    m_cancel->setObjectName(u"cancelButton"_s);
    setInitialFocus(m_id);
    connect(m_add, &QPushButton::clicked, this, &AddManualDialog::add);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(false); });
}

void AddManualDialog::add()
{
    const QString id = m_id->text().trimmed();
    // Returning before done leaves the dialog open, so an empty id can be corrected.
    if (id.isEmpty())
        return;
    const QString typedName = m_name->text().trimmed();
    // A blank name falls back to the id: id " Foo.Bar " with an empty name adds "Foo.Bar" as both
    // id and name.
    const QString name = typedName.isEmpty() ? id : typedName;
    const QString chosen = m_source->currentData().toString();
    // With no item selected, currentData is an invalid variant whose string is empty, so the
    // source defaults to winget.
    const QString source = chosen.isEmpty() ? u"winget"_s : chosen;
    // No category key (the whole list) and the installed view both map to the general category;
    // any other key is used as it stands.
    const QString category = !m_categoryKey || *m_categoryKey == AppsPage::kInstalledKey
                                 ? kGeneralCategoryId
                                 : *m_categoryKey;
    m_state.addApp(id, name, source, category);
    done(true);
}

AddManualDialog *addManual(QWidget *anchor, AppState &state, std::optional<QString> categoryKey)
{
    auto *dialog = new AddManualDialog(anchor, state, std::move(categoryKey));
    dialog->open();
    return dialog;
}

} // namespace tolvane
