/*
 * Gives each set-up screen test a real school holder backed by a store file in a fresh temporary
 * folder, loaded before any test code runs. A navigation stack is shown as its own window over a
 * blank root page. Tests push pages with open, drive them with click, retype and the dialog
 * helpers, and poll with waitUntil. Teardown destroys the stack before disposing the holder. The
 * add helpers describe the school through the holder's own operations and return the new item's
 * id. storedSlots rereads the file itself.
 */
#pragma once

#include "confirmation_dialog.h"
#include "empty_state.h"
#include "form_dialog.h"
#include "list_card.h"
#include "list_page.h"
#include "navigation_stack.h"
#include "text_field.h"
#include "style_sheet.h"

#include <key_value_store.h>
#include <school_provider.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include "await_task.h"
#include "posted_events.h"

// A set-up page pushed onto a navigation stack over a blank root page, in a window of its
// own, over a real school holder whose store is a file in a fresh folder.
class SetupScreenFixture : public ::testing::Test
{
public:
    // Upper bound in milliseconds for every waitUntil poll.
    static constexpr int waitLimitMs = 5000;

    QTemporaryDir dir;
    std::shared_ptr<SchoolProvider> provider;
    std::unique_ptr<NavigationStack> stack;
    QWidget *root = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The application object is shared by all tests, so its style sheet is set only when none
        // is present yet.
        if (qApp->styleSheet().isEmpty())
            qApp->setStyleSheet(applicationStyleSheet());
        provider = SchoolProvider::create(std::make_shared<KeyValueStore>(storePath()));
        // Blocks until the holder has loaded the store, so every test starts from loaded data.
        awaitTask(provider->loadData());
        root = new QWidget;
        stack = std::make_unique<NavigationStack>(root);
        stack->resize(1000, 800);
        stack->show();
    }

    void TearDown() override
    {
        // The stack and the pages it holds are destroyed first, so none of them is still alive
        // when the holder is disposed.
        stack.reset();
        provider->dispose();
    }

    QString storePath() const { return dir.filePath(QStringLiteral("store.json")); }

    // The slots as the store file holds them now.
    QList<TimetableSlot> storedSlots() const
    {
        // A separate store opened on the same path, so the result shows what reached the file and
        // not the holder's memory.
        const KeyValueStore reread(storePath());
        const std::optional<QString> slots = reread.getString(QStringLiteral("slots"));
        // A missing slots key yields an empty list.
        return slots ? TimetableSlot::listFromJson(*slots) : QList<TimetableSlot>();
    }

    template <typename Page> Page *open(Page *page)
    {
        stack->push(page);
        // Runs the events posted by the push before the page is handed back to the test.
        deliverPostedEvents();
        return page;
    }

    bool waitUntil(const std::function<bool()> &condition) const
    {
        // Polls while processing events; returns false if the condition is still false after five
        // seconds.
        return QTest::qWaitFor(condition, waitLimitMs);
    }

    template <typename T> T *find(QWidget *in, const QString &name) const
    {
        return in->findChild<T *>(name);
    }

    static void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        // A hidden widget fails here, and the message names it by its object name.
        ASSERT_TRUE(widget->isVisible()) << qPrintable(widget->objectName());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    static void retype(QLineEdit *edit, const QString &text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        // Selecting everything and pressing Backspace clears the old text, so the typed text
        // replaces it instead of being appended.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // The form dialog open over the window, if any.
    FormDialog *formDialog() const
    {
        // Returns the first dialog among the stack's children that reports itself open.
        for (FormDialog *dialog : stack->findChildren<FormDialog *>())
            if (dialog->isOpen())
                return dialog;
        return nullptr;
    }
    ConfirmationDialog *confirmation() const
    {
        for (ConfirmationDialog *dialog : stack->findChildren<ConfirmationDialog *>())
            if (dialog->isOpen())
                return dialog;
        return nullptr;
    }
    // The question a form with edits asks before it is left, if it is open.
    ConfirmationDialog *discardQuestion() const
    {
        ConfirmationDialog *open = confirmation();
        // The open confirmation counts as the discard question only when its title matches this
        // text exactly.
        return open && open->title() == QStringLiteral("Discard your changes?") ? open : nullptr;
    }
    // Answers that question with "Discard"; fails when it is not open.
    void discard() const
    {
        ConfirmationDialog *question = discardQuestion();
        ASSERT_NE(question, nullptr);
        click(question->confirmButton());
    }
    bool waitForDialogsToClose() const
    {
        return waitUntil([this] { return !formDialog() && !confirmation(); });
    }
    void typeName(FormDialog *dialog, const QString &name) const
    {
        ASSERT_NE(dialog, nullptr);
        retype(dialog->nameField()->lineEdit(), name);
    }

    // The cards of a list page, in list order.
    template <typename Card = ListCard> QList<Card *> cards(QWidget *page) const
    {
        QList<Card *> shown;
        auto *list = page->findChild<ListPage *>();
        // When there is no list page, or its empty state is visible, no cards are returned.
        if (!list || list->emptyState()->isVisible())
            return shown;
        for (QWidget *card : list->listedCards())
            if (auto *typed = qobject_cast<Card *>(card))
                shown << typed;
        return shown;
    }
    QStringList cardTexts(QWidget *page) const
    {
        QStringList texts;
        for (ListCard *card : cards(page))
            texts << card->name() + QStringLiteral(" | ") + card->detail();
        return texts;
    }

    // The answers a confirmation can be given, and whether each one is a yes.
    struct Answer
    {
        const char *name;
        std::function<void(ConfirmationDialog *)> give;
        // True only for the answer that confirms, here Delete.
        bool yes;
    };
    static QList<Answer> answers()
    {
        return {
            {"Cancel", [](ConfirmationDialog *d) { click(d->cancelButton()); }, false},
            {"Escape", [](ConfirmationDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
            {"ClickBeside",
             [](ConfirmationDialog *d) {
                 // Clicks the dialog widget itself at point (4, 4), near its top-left corner,
                 // instead of on one of its buttons.
                 QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, 4));
             },
             false},
            {"Delete", [](ConfirmationDialog *d) { click(d->confirmButton()); }, true},
        };
    }

    // The school described through the holder's own operations.
    QString addSubject(const QString &name, std::int64_t periods = 3, std::int64_t colour = 0)
    {
        awaitTask(provider->addSubject(name, periods, colour));
        // Takes the last subject as the one just added, so this depends on the holder appending
        // new subjects at the end.
        return provider->subjects().last().id;
    }
    QString addTeacher(const QString &name, const QStringList &subjectIds = {},
                       const OrderedMap<std::int64_t> &capacities = {})
    {
        awaitTask(provider->addTeacher(name, subjectIds, capacities));
        return provider->teachers().last().id;
    }
    QString addClass(const QString &name, const SubjectAssignments &assignments = {})
    {
        awaitTask(provider->addClass(name, assignments));
        return provider->classes().last().id;
    }
};

// Makes gtest print an Answer by its name in test output.
inline void PrintTo(const SetupScreenFixture::Answer &answer, std::ostream *os)
{
    *os << answer.name;
}
