#pragma once

#include "screen_page.h"

#include <school_class.h>
#include <timetable.h>

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

class AppBar;
class HomeGenerateButton;
class HomeHeader;
class HomeStepCard;
class QToolButton;
class QVBoxLayout;
class SchoolProvider;

// The page a signed-in user works from: how far the school's description has got, the
// button that generates the timetables, the generated class and teacher timetables, and the
// settings and a reset of all data. Everything shown is read from the school holder and
// rebuilt whenever it notifies; the screen keeps no state of its own.
//
// The pages it opens are not its business: each destination is one signal, and whoever
// places the screen on the navigation stack pushes the matching page.
class HomeScreen : public ScreenPage
{
    Q_OBJECT

public:
    explicit HomeScreen(std::shared_ptr<SchoolProvider> provider, QWidget *parent = nullptr);
    ~HomeScreen() override;

    HomeScreen(const HomeScreen &) = delete;
    HomeScreen &operator=(const HomeScreen &) = delete;

Q_SIGNALS:
    void settingsRequested();
    void schoolSetupRequested();
    void subjectsRequested();
    void teachersRequested();
    void classesRequested();
    void allTimetablesRequested();
    // The full table of the working copy, not of a saved timetable.
    void fullTimetableRequested();
    // The timetable as it was when its tile was built.
    void classTimetableRequested(const SchoolClass &schoolClass, const ClassTimetable &timetable);
    // Opens the teachers' timetables on the given teacher's tab, or on the first without one.
    void teacherTimetablesRequested(const std::optional<QString> &initialTeacherId);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _build();
    // Reads everything shown from the holder again.
    void _refresh();
    void _buildHeader();
    void _buildSetupCards();
    void _buildGenerateButton();
    QWidget *_buildViewTimetablesSection();
    QWidget *_buildTeacherTimetablesSection();
    void _rebuildSections();
    void _generate();
    void _confirmReset();

    std::shared_ptr<SchoolProvider> _provider;
    std::uint64_t _listenerId = 0;

    AppBar *_appBar = nullptr;
    QToolButton *_settingsAction = nullptr;
    QToolButton *_resetAction = nullptr;
    HomeHeader *_header = nullptr;
    HomeStepCard *_schoolCard = nullptr;
    HomeStepCard *_subjectsCard = nullptr;
    HomeStepCard *_teachersCard = nullptr;
    HomeStepCard *_classesCard = nullptr;
    HomeGenerateButton *_generateButton = nullptr;
    QVBoxLayout *_sections = nullptr;
};
