#pragma once

#include "home_generate_button.h"
#include "home_header.h"
#include "home_screen.h"
#include "home_step_card.h"
#include "home_timetable_tile.h"
#include "input_rules.h"
#include "snack_bar.h"
#include "style_sheet.h"

#include <key_value_store.h>
#include <school_provider.h>

#include <QApplication>
#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include "await_task.h"

// A home screen on its own window over a real school holder, whose store is a file in a fresh
// folder and whose pause before generating is shortened.
class HomeScreenFixture : public ::testing::Test
{
protected:
    static constexpr std::chrono::milliseconds pause{150};
    static constexpr int waitLimitMs = 5000;

    QTemporaryDir dir;
    std::shared_ptr<SchoolProvider> provider;
    std::unique_ptr<HomeScreen> screen;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The app's look, so that the widgets meet the style changes they meet in the app.
        if (qApp->styleSheet().isEmpty())
            qApp->setStyleSheet(applicationStyleSheet());
        InputRules::install();
        provider = SchoolProvider::create(
            std::make_shared<KeyValueStore>(dir.filePath(QStringLiteral("store.json"))),
            SchoolProviderSettings{.generationPause = pause});
        awaitTask(provider->loadData());
        screen = std::make_unique<HomeScreen>(provider);
        screen->resize(900, 1400);
        screen->show();
    }

    void TearDown() override
    {
        // A generation still pausing must end before its store's folder goes.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !provider->isGenerating(); }, waitLimitMs));
        screen.reset();
        provider->dispose();
    }

    template <typename T> T *child(const QString &name) const
    {
        return screen->findChild<T *>(name);
    }
    HomeHeader *header() const { return child<HomeHeader>(QStringLiteral("homeHeader")); }
    HomeGenerateButton *generateButton() const
    {
        return child<HomeGenerateButton>(QStringLiteral("generateButton"));
    }
    QList<HomeTimetableTile *> tiles(const QString &name) const
    {
        return screen->findChildren<HomeTimetableTile *>(name);
    }
    QStringList tileTexts(const QString &name) const
    {
        QStringList texts;
        for (const HomeTimetableTile *tile : tiles(name))
            texts << tile->tileTitle() + QStringLiteral(" | ") + tile->subtitle();
        return texts;
    }

    // The school described through the holder's own operations, as the set-up screens do.
    void nameSchool(const QString &name, std::int64_t days = 5, std::int64_t periods = 8)
    {
        awaitTask(provider->updateSchool(
            School{.name = name, .numberOfDays = days, .periodsPerDay = periods}));
    }
    QString addSubject(const QString &name)
    {
        awaitTask(provider->addSubject(name, 3, 0));
        return provider->subjects().last().id;
    }
    QString addTeacher(const QString &name, const QStringList &subjectIds = {})
    {
        awaitTask(provider->addTeacher(name, subjectIds, {}));
        return provider->teachers().last().id;
    }
    QString addClass(const QString &name, const SubjectAssignments &assignments = {})
    {
        awaitTask(provider->addClass(name, assignments));
        return provider->classes().last().id;
    }

    void click(QWidget *widget) const
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // The message now shown in the screen's window, once one appears.
    SnackBar *waitForSnackBar() const
    {
        // The caller checks the result; a timeout shows there as a missing message.
        static_cast<void>(QTest::qWaitFor(
            [this] { return SnackBar::current(screen.get()) != nullptr; }, waitLimitMs));
        return SnackBar::current(screen.get());
    }
};
