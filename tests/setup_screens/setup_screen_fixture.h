#pragma once

#include "navigation_stack.h"
#include "style_sheet.h"

#include <key_value_store.h>
#include <school_provider.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include "await_task.h"

// A set-up page pushed onto a navigation stack over a blank root page, in a window of its
// own, over a real school holder whose store is a file in a fresh folder.
class SetupScreenFixture : public ::testing::Test
{
protected:
    static constexpr int waitLimitMs = 5000;

    QTemporaryDir dir;
    std::shared_ptr<SchoolProvider> provider;
    std::unique_ptr<NavigationStack> stack;
    QWidget *root = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (qApp->styleSheet().isEmpty())
            qApp->setStyleSheet(applicationStyleSheet());
        provider = SchoolProvider::create(std::make_shared<KeyValueStore>(storePath()));
        awaitTask(provider->loadData());
        root = new QWidget;
        stack = std::make_unique<NavigationStack>(root);
        stack->resize(1000, 800);
        stack->show();
    }

    void TearDown() override
    {
        stack.reset();
        provider->dispose();
    }

    QString storePath() const { return dir.filePath(QStringLiteral("store.json")); }

    // The slots as the store file holds them now.
    QList<TimetableSlot> storedSlots() const
    {
        const KeyValueStore reread(storePath());
        const std::optional<QString> slots = reread.getString(QStringLiteral("slots"));
        return slots ? TimetableSlot::listFromJson(*slots) : QList<TimetableSlot>();
    }

    template <typename Page> Page *open(Page *page)
    {
        stack->push(page);
        QTest::qWait(1);
        return page;
    }

    bool waitUntil(const std::function<bool()> &condition) const
    {
        return QTest::qWaitFor(condition, waitLimitMs);
    }

    template <typename T> T *find(QWidget *in, const QString &name) const
    {
        return in->findChild<T *>(name);
    }

    static void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible()) << qPrintable(widget->objectName());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    static void retype(QLineEdit *edit, const QString &text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // The school described through the holder's own operations.
    QString addSubject(const QString &name, std::int64_t periods = 3, std::int64_t colour = 0)
    {
        awaitTask(provider->addSubject(name, periods, colour));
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
