// The category manager, editor and delete confirmation, driven by clicks and typing over a
// window, and what they leave in AppState.
#include "ui_fixture.h"

#include "ui/categories/confirm_delete_category.h"
#include "ui/categories/edit_category_dialog.h"
#include "ui/categories/icon_picker.h"
#include "ui/categories/manage_categories_dialog.h"
#include "ui/glyph.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/tolvane_app.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tolvane;

namespace {

// A window for the dialogs to stand in.
std::unique_ptr<QWidget> window()
{
    // A right-to-left host shown at 1000×760. Dialogs receive it as their parent, which is why
    // host->findChild finds them.
    auto widget = std::make_unique<QWidget>();
    widget->setLayoutDirection(Qt::RightToLeft);
    widget->resize(1000, 760);
    widget->show();
    return widget;
}

// The category ids in the state's order, compared against the manager's rows.
QStringList categoryIds(const AppState &state)
{
    QStringList ids;
    for (const auto &category : state.categories)
        ids.append(category->id);
    return ids;
}

// Recovers each row's id by stripping the "categoryRow_" prefix from its object name, the same
// naming that rowOf searches by.
QStringList rowIds(const ManageCategoriesDialog &manager)
{
    QStringList ids;
    for (const CategoryManagerRow *row : manager.rows())
        ids.append(row->objectName().mid(QStringLiteral("categoryRow_").size()));
    return ids;
}

// Typed key by key; QTest::keyClicks takes Latin-1 text only.
void typeText(QWidget *widget, const QString &text)
{
    // Each character is sent as a press and a release with Key_unknown and the character as the
    // event text, so Hebrew letters reach the line edit.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

CategoryManagerRow *rowOf(const ManageCategoriesDialog &manager, const QString &id)
{
    // Null when no row carries that id.
    return manager.findChild<CategoryManagerRow *>(u"categoryRow_"_s + id);
}

} // namespace

class TestCategoryDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before every test in this class.
    void initTestCase() { prepareApplication(*qApp); }

    void managerRowsAndTheirButtons()
    {
        // Each test gets a fresh fixture. Its categories start as tools, media, odd, general:
        // moving tools down below gives media, tools, odd, general.
        test::UiFixture fixture;
        AppState &state = fixture.state;
        auto host = window();
        ManageCategoriesDialog *manager = manageCategoriesDialog(host.get(), state);
        QCOMPARE(manager->title(), u"ניהול קטגוריות"_s);
        QCOMPARE(rowIds(*manager), categoryIds(state));
        // Compared exactly, including the two trailing blanks after the count.
        QCOMPARE(rowOf(*manager, u"tools"_s)->count->text(), u"2  "_s);
        QCOMPARE(rowOf(*manager, u"tools"_s)->name->text(), u"כלים"_s);
        QCOMPARE(rowOf(*manager, u"media"_s)->icon->glyph(), Glyph(0xE72E)); // lock
        QCOMPARE(rowOf(*manager, u"odd"_s)->icon->glyph(), Glyph(0xE838));   // not in the table

        // The rules the buttons must keep. The first row cannot move up, the last cannot move
        // down, only "general" cannot be removed, and edit is always on. With four rows, row 0 has
        // moveUp off and row 3 has moveDown off.
        const auto check = [&](const char *when) {
            const QList<CategoryManagerRow *> rows = manager->rows();
            for (int i = 0; i < rows.size(); ++i) {
                const bool general = rows[i]->objectName() == u"categoryRow_general";
                if (rows[i]->moveUp->isEnabled() != (i > 0)
                    || rows[i]->moveDown->isEnabled() != (i < rows.size() - 1)
                    || rows[i]->remove->isEnabled() == general || !rows[i]->edit->isEnabled())
                    QFAIL(qPrintable(
                        u"%1: row %2 has the wrong buttons enabled"_s.arg(QString::fromLatin1(when))
                            .arg(i)));
            }
        };
        check("initial order");

        // Moves by the buttons, and the list follows at once.
        CategoryManagerRow *tools = rowOf(*manager, u"tools"_s);
        // The click changes state.categories at once. The rows catch up only after settle().
        QTest::mouseClick(tools->moveDown, Qt::LeftButton);
        QCOMPARE(categoryIds(state), QStringList({u"media"_s, u"tools"_s, u"odd"_s, u"general"_s}));
        test::UiFixture::settle();
        QCOMPARE(rowIds(*manager), categoryIds(state));
        // The same row object comes back after the move, so rows are reordered rather than
        // rebuilt.
        QCOMPARE(rowOf(*manager, u"tools"_s), tools);
        // Three clicks carry "general" from index 3 to index 0, one place at a time. The row is
        // looked up again before each click.
        QTest::mouseClick(rowOf(*manager, u"general"_s)->moveUp, Qt::LeftButton);
        QTest::mouseClick(rowOf(*manager, u"general"_s)->moveUp, Qt::LeftButton);
        QTest::mouseClick(rowOf(*manager, u"general"_s)->moveUp, Qt::LeftButton);
        test::UiFixture::settle();
        QCOMPARE(categoryIds(state), QStringList({u"general"_s, u"media"_s, u"tools"_s, u"odd"_s}));
        QCOMPARE(rowIds(*manager), categoryIds(state));
        check("general first");

        // A single category: neither move is possible.
        state.categories.remove(1, 3);
        Q_EMIT state.changed();
        test::UiFixture::settle();
        QCOMPARE(manager->rows().size(), 1);
        // With one row, both moves are off, and so is remove, because that row is "general".
        check("one category");

        // The QPointer becomes null once the dialog is deleted. QTRY_VERIFY waits, because the
        // deletion may happen later in the event loop.
        QPointer<ManageCategoriesDialog> guard(manager);
        QTest::mouseClick(manager->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
    }

    void newCategoryFromTheManager()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        auto host = window();
        ManageCategoriesDialog *manager = manageCategoriesDialog(host.get(), state);
        // The new-category button opens the editor as another child of the host, on top of the
        // manager.
        QTest::mouseClick(manager->newCategoryButton(), Qt::LeftButton);
        auto *editor = host->findChild<EditCategoryDialog *>();
        QVERIFY(editor);
        QCOMPARE(editor->title(), u"קטגוריה חדשה"_s);
        QCOMPARE(editor->primaryButton()->text(), u"הוסף"_s);
        QCOMPARE(editor->nameEdit()->placeholderText(), u"למשל: כלים לעבודה"_s);
        QVERIFY(editor->nameEdit()->text().isEmpty());
        QCOMPARE(editor->chosenIcon(), u"folder"_s);
        QVERIFY(editor->iconPicker()->buttonFor(u"folder"_s)->isChecked());

        QTest::mouseClick(editor->iconPicker()->buttonFor(u"code"_s), Qt::LeftButton);
        QCOMPARE(editor->chosenIcon(), u"code"_s);
        QVERIFY(editor->iconPicker()->buttonFor(u"code"_s)->isChecked());
        QVERIFY(!editor->iconPicker()->buttonFor(u"folder"_s)->isChecked());
        // Nothing reaches the list before the primary button.
        QCOMPARE(state.categories.size(), 4);

        // Blanks are typed on both sides to show that the stored name is trimmed.
        typeText(editor->nameEdit(), u"  עבודה "_s);
        // The spy is set before the click, since finished is emitted during it. Its bool argument
        // is true when the dialog is accepted.
        QSignalSpy finished(editor, &ContentDialog::finished);
        QTest::mouseClick(editor->primaryButton(), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        // Four categories become five.
        QCOMPARE(state.categories.size(), 5);
        // Added before "general", trimmed.
        const Category &added = *state.categories[3];
        QCOMPARE(added.name, u"עבודה"_s);
        QCOMPARE(added.icon, u"code"_s);
        test::UiFixture::settle();
        QCOMPARE(rowIds(*manager), categoryIds(state));
        // The manager stays open after the editor closes.
        QVERIFY(!manager->isFinished());
    }

    // Covers both a new and an edited category, each with an empty name and with only blanks.
    void blankNameKeepsTheEditorOpen_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("typed");
        QTest::newRow("new, empty") << false << QString();
        QTest::newRow("new, blanks") << false << u"   "_s;
        QTest::newRow("edit, emptied") << true << QString();
        QTest::newRow("edit, blanks") << true << u" \t "_s;
    }
    void blankNameKeepsTheEditorOpen()
    {
        QFETCH(bool, editing);
        QFETCH(QString, typed);
        test::UiFixture fixture;
        AppState &state = fixture.state;
        auto host = window();
        Category *tools = state.categoryById(u"tools"_s);
        EditCategoryDialog *editor
            = editCategoryDialog(host.get(), state, editing ? tools : nullptr);
        // Cleared first, because an edit dialog opens holding the category's current name.
        editor->nameEdit()->clear();
        typeText(editor->nameEdit(), typed);
        // An icon is also picked, to show that it is not stored while the name is blank.
        QTest::mouseClick(editor->iconPicker()->buttonFor(u"globe"_s), Qt::LeftButton);
        // The spy starts after the setup, so it counts only what the two submit attempts cause.
        QSignalSpy changed(&state, &AppState::changed);
        // Submission is tried both with the primary button and with Return in the name box.
        QTest::mouseClick(editor->primaryButton(), Qt::LeftButton);
        QTest::keyClick(editor->nameEdit(), Qt::Key_Return);
        QVERIFY(!editor->isFinished());
        QVERIFY(editor->isVisible());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(state.categories.size(), 4);
        QCOMPARE(tools->name, u"כלים"_s);
        QCOMPARE(tools->icon, u"toolbox"_s);
    }

    void editingChangesOnlyWhatChanged()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        auto host = window();
        Category *media = state.categoryById(u"media"_s);
        EditCategoryDialog *editor = editCategoryDialog(host.get(), state, media);
        QCOMPARE(editor->title(), u"עריכת קטגוריה"_s);
        QCOMPARE(editor->primaryButton()->text(), u"שמור"_s);
        QCOMPARE(editor->nameEdit()->text(), u"מדיה"_s);
        QCOMPARE(editor->chosenIcon(), u"lock"_s);
        QVERIFY(editor->iconPicker()->buttonFor(u"lock"_s)->isChecked());

        QTest::mouseClick(editor->iconPicker()->buttonFor(u"music"_s), Qt::LeftButton);
        QTest::mouseClick(editor->primaryButton(), Qt::LeftButton);
        // Saving closes the editor, so a new editor is opened below for the second change.
        QVERIFY(editor->isFinished());
        QCOMPARE(media->name, u"מדיה"_s);
        QCOMPARE(media->icon, u"music"_s);
        // Editing keeps the id.
        QCOMPARE(media->id, u"media"_s);

        // A new name, typed with blanks around it, is stored trimmed.
        editor = editCategoryDialog(host.get(), state, media);
        // Cleared first, since the editor opens with "מדיה".
        editor->nameEdit()->clear();
        typeText(editor->nameEdit(), u" סרטים "_s);
        QTest::mouseClick(editor->primaryButton(), Qt::LeftButton);
        QCOMPARE(media->name, u"סרטים"_s);
        // The icon saved in the first edit is kept when only the name changes.
        QCOMPARE(media->icon, u"music"_s);
    }

    void cancellingTheEditorChangesNothing()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        auto host = window();
        Category *tools = state.categoryById(u"tools"_s);
        EditCategoryDialog *editor = editCategoryDialog(host.get(), state, tools);
        QTest::mouseClick(editor->iconPicker()->buttonFor(u"globe"_s), Qt::LeftButton);
        // The typed "x" goes after the existing name. Cancel must still discard it.
        typeText(editor->nameEdit(), u"x"_s);
        QSignalSpy finished(editor, &ContentDialog::finished);
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        // false marks the dialog as cancelled.
        QCOMPARE(finished[0][0].toBool(), false);
        QCOMPARE(tools->name, u"כלים"_s);
        QCOMPARE(tools->icon, u"toolbox"_s);
    }

    // Per the expected texts, tools moves two programs to "general" and odd is empty.
    void deleteConfirmation_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        const QString moved = u"2 תוכנות שבקטגוריה יועברו ל\"כללי\". שום תוכנה לא תוסר מהמחשב."_s;
        QTest::newRow("two programs, deleted")
            << u"tools"_s << true << u"למחוק את הקטגוריה \"כלים\"?"_s << moved;
        QTest::newRow("two programs, cancelled")
            << u"tools"_s << false << u"למחוק את הקטגוריה \"כלים\"?"_s << moved;
        QTest::newRow("empty, deleted")
            << u"odd"_s << true << u"למחוק את הקטגוריה \"Odd\"?"_s << u"הקטגוריה ריקה."_s;
    }
    void deleteConfirmation()
    {
        QFETCH(QString, id);
        QFETCH(bool, confirm);
        QFETCH(QString, title);
        QFETCH(QString, body);
        test::UiFixture fixture;
        AppState &state = fixture.state;
        auto host = window();
        // Opened from the manager's delete button, on top of the manager.
        ManageCategoriesDialog *manager = manageCategoriesDialog(host.get(), state);
        // The row's remove button opens the confirmation as a child of the host.
        QTest::mouseClick(rowOf(*manager, id)->remove, Qt::LeftButton);
        auto *confirmation = host->findChild<ConfirmDeleteCategory *>();
        QVERIFY(confirmation);
        QCOMPARE(confirmation->title(), title);
        QCOMPARE(confirmation->bodyText(), body);
        QCOMPARE(confirmation->deleteButton()->text(), u"מחק"_s);
        QCOMPARE(confirmation->cancelButton()->text(), u"ביטול"_s);
        // Counted before the answer, since confirming moves these programs out of the category.
        const int programs = state.countIn(id);

        QSignalSpy finished(confirmation, &ContentDialog::finished);
        QTest::mouseClick(confirm ? confirmation->deleteButton() : confirmation->cancelButton(),
                          Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), confirm);
        QCOMPARE(state.categoryById(id) == nullptr, confirm);
        // "general" holds one program of its own. Deleting tools adds its two, for three in all.
        QCOMPARE(state.countIn(u"general"_s), 1 + (confirm ? programs : 0));
        // The last log line names the number of programs moved, for example "(2" for tools.
        if (confirm)
            QVERIFY2(state.logLines.last().contains(u"(%1"_s.arg(programs)),
                     qPrintable(state.logLines.last()));
        test::UiFixture::settle();
        // The manager stays open after the confirmation and lists the categories that are left.
        QVERIFY(!manager->isFinished());
        QCOMPARE(rowIds(*manager), categoryIds(state));
    }

    void escapeAnswersNo()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        auto host = window();
        ConfirmDeleteCategory *confirmation
            = confirmDeleteCategory(host.get(), state, state.categoryById(u"tools"_s));
        QSignalSpy finished(confirmation, &ContentDialog::finished);
        // Escape goes to the focused widget, or to the dialog when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : confirmation,
                        Qt::Key_Escape);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        QVERIFY(state.categoryById(u"tools"_s));
    }

    // Deleting cannot be undone: the safe answer has the focus and Enter; the editor opens in
    // its name box; a long Latin name stays on the title's one line while the card can widen.
    void safeDefaultsAndFocus()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        auto host = window();
        Category *odd = state.categoryById(u"odd"_s);
        // A long Latin name, used for the title check below.
        odd->name = u"Developer Tools"_s;
        ConfirmDeleteCategory *confirmation = confirmDeleteCategory(host.get(), state, odd);
        // Lets the dialog's focus settle before it is checked.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), confirmation->cancelButton());
        // Return on the focused cancel button closes the dialog without deleting.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(confirmation->isFinished());
        QVERIFY(state.categoryById(u"odd"_s));

        confirmation = confirmDeleteCategory(host.get(), state, odd);
        QCoreApplication::processEvents();
        const QFontMetrics metrics(confirmation->titleLabel()->font());
        // A title shorter than two line spacings is on one line.
        QVERIFY2(confirmation->titleLabel()->height() < 2 * metrics.lineSpacing(),
                 "the title fits on one line");
        QVERIFY(confirmation->card()->width() <= 460);
        // Closed as if cancelled before the editor opens.
        confirmation->done(false);

        EditCategoryDialog *editor = editCategoryDialog(host.get(), state, odd);
        // The editor opens with the focus already in its name box.
        QCOMPARE(QApplication::focusWidget(), editor->nameEdit());
    }

    void editFromTheManagerOpensThatCategory()
    {
        test::UiFixture fixture;
        AppState &state = fixture.state;
        auto host = window();
        ManageCategoriesDialog *manager = manageCategoriesDialog(host.get(), state);
        // The media row's edit button opens the editor already filled with that category.
        QTest::mouseClick(rowOf(*manager, u"media"_s)->edit, Qt::LeftButton);
        auto *editor = host->findChild<EditCategoryDialog *>();
        QVERIFY(editor);
        QCOMPARE(editor->nameEdit()->text(), u"מדיה"_s);
        editor->nameEdit()->clear();
        typeText(editor->nameEdit(), u"וידאו"_s);
        QTest::mouseClick(editor->primaryButton(), Qt::LeftButton);
        test::UiFixture::settle();
        // The row is still found by the id "media" after the rename, and it shows the new name.
        QCOMPARE(rowOf(*manager, u"media"_s)->name->text(), u"וידאו"_s);
    }
};

// Generates the main() that runs every private slot of TestCategoryDialogs as a test.
QTEST_MAIN(TestCategoryDialogs)
#include "tst_category_dialogs.moc"
