/*
 * Builds the dialog that edits one program's own settings: category, replacement installer
 * arguments, extra install arguments and uninstall command. A category picked in the combo goes to
 * AppState at once; the three texts reach AppState only through updateTweaks when Save is clicked.
 * When AppState says the settings are not confirmed, a note and the exact text of each setting
 * open the dialog. Whether the built-in override is offered depends on whether the entry has its
 * own override.
 */
#include "ui/programs/edit_tweaks_dialog.h"

#include "state/app_state.h"
#include "ui/category_combo.h"
#include "ui/programs/programs_texts.h"
#include "ui/programs/unconfirmed_settings.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Builds every word-wrapped label of the dialog; `secondary` marks the muted captions.
TextLabel *paragraph(const QString &text, double size, bool secondary = false)
{
    auto *label = new TextLabel(text);
    label->setPixelFont(size);
    label->setSecondary(secondary);
    label->setWordWrap(true);
    return label;
}

// Command lines and arguments are Latin text: typed and shown left to right.
QLineEdit *argumentsEdit(const QString &name, const std::optional<QString> &value)
{
    // A setting that is not set opens as an empty field.
    auto *edit = new QLineEdit(value.value_or(QString()));
    edit->setObjectName(name);
    edit->setLayoutDirection(Qt::LeftToRight);
    return edit;
}

} // namespace

EditTweaksDialog::EditTweaksDialog(QWidget *anchor, AppState &state,
                                   std::shared_ptr<AppEntry> entry)
    : ContentDialog(anchor, uitext::tweaksTitle + entry->name)
    , m_state(state)
    , m_entry(std::move(entry))
    , m_category(categoryCombo(state, m_entry->category,
                               [this](const QString &id) {
                                   m_state.setAppCategory(m_entry.get(), id);
                                   m_category->setCategoryId(m_entry->category);
                               }))
    , m_override(argumentsEdit(u"overrideEdit"_s, m_entry->override))
    , m_installArgs(argumentsEdit(u"installArgsEdit"_s, m_entry->installArgs))
    , m_uninstallCommand(argumentsEdit(u"uninstallCommandEdit"_s, m_entry->uninstallCommand))
{
    setObjectName(u"editTweaks"_s);
    setMaximumContentSize(620, 720);
    setClosesOnOutsideClick(true);
    // A built-in override is looked up only when the program has none of its own; its own override
    // leaves builtIn empty.
    const std::optional<QString> builtIn
        = m_entry->override ? std::nullopt : m_entry->effectiveOverride();

    // The unconfirmed block is built once, at opening; confirming elsewhere while open does not
    // remove it.
    if (!m_state.settingsConfirmed(*m_entry)) {
        m_unconfirmedNote = paragraph(uitext::unconfirmedNote, kBodySize);
        m_unconfirmedNote->setObjectName(u"unconfirmedNote"_s);
        body()->addWidget(m_unconfirmedNote);
        for (const ShownSetting &setting : shownSettings(*m_entry)) {
            body()->addWidget(paragraph(setting.name, kCaptionSize, true));
            TextLabel *text = paragraph(setting.text, kBodySize);
            text->setObjectName(u"unconfirmedText"_s);
            text->setTextDirection(Qt::LeftToRight); // a command line, as in its field
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_unconfirmedTexts.append(text);
            body()->addWidget(text);
        }
    }
    body()->addWidget(paragraph(uitext::categoryLabel, kBodySize));
    body()->addWidget(m_category, 0, Qt::AlignLeading);
    body()->addWidget(paragraph(uitext::overrideLabel, kBodySize));
    // An empty field shows the built-in override as its placeholder, or the general hint when
    // there is none.
    m_override->setPlaceholderText(builtIn.value_or(uitext::overridePlaceholder));
    body()->addWidget(m_override);
    // The note explains the placeholder and appears only while a built-in override is in use.
    if (builtIn) {
        m_builtInNote = paragraph(uitext::builtInOverrideNote, kCaptionSize, true);
        m_builtInNote->setObjectName(u"builtInNote"_s);
        body()->addWidget(m_builtInNote);
    }
    body()->addWidget(paragraph(uitext::installArgsLabel, kBodySize));
    body()->addWidget(m_installArgs);
    body()->addWidget(paragraph(uitext::uninstallCommandLabel, kBodySize));
    m_uninstallCommand->setPlaceholderText(uitext::uninstallCommandPlaceholder);
    body()->addWidget(m_uninstallCommand);
    TextLabel *automatic = paragraph(uitext::automaticRemoval, kCaptionSize, true);
    automatic->setObjectName(u"automaticRemovalNote"_s);
    body()->addWidget(automatic);

    m_save = addButton(uitext::save, ButtonRole::Primary);
    m_save->setObjectName(u"saveButton"_s);
    m_cancel = addButton(uitext::cancel, ButtonRole::Standard);
    m_cancel->setObjectName(u"cancelButton"_s);
    setInitialFocus(m_override);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // updateTweaks takes install arguments first and override second, unlike the order of the
        // fields on screen.
        m_state.updateTweaks(m_entry.get(), m_installArgs->text(), m_override->text(),
                             m_uninstallCommand->text());
        done(true);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(false); });
}

EditTweaksDialog *editTweaks(QWidget *anchor, AppState &state, std::shared_ptr<AppEntry> entry)
{
    auto *dialog = new EditTweaksDialog(anchor, state, std::move(entry));
    dialog->open();
    return dialog;
}

} // namespace tolvane
