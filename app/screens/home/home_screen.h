#pragma once

#include "screen_page.h"

#include <school_class.h>
#include <teacher.h>
#include <timetable.h>

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

class AppBar;
class HomeGenerateButton;
class HomeHeader;
class HomeSection;
class HomeStepCard;
class HomeTimetableTile;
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
    HomeSection *_buildViewTimetablesSection();
    HomeSection *_buildTeacherTimetablesSection();
    void _updateSections();
    void _dropSections();
    void _updateClassTiles(const QList<SchoolClass> &classes);
    void _updateTeacherTiles(const QList<Teacher> &teachers,
                             const QList<ClassTimetable> &timetables,
                             const QList<SchoolClass> &classes);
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
    HomeSection *_classSection = nullptr;
    HomeSection *_teacherSection = nullptr;

    // The tiles in list order, and what each opens: a class tile its class and the timetable
    // found for it when the tile was last set, a teacher tile its teacher.
    QList<HomeTimetableTile *> _classTiles;
    QList<std::pair<SchoolClass, ClassTimetable>> _classRows;
    QList<HomeTimetableTile *> _teacherTiles;
    QStringList _teacherIds;

    // The holder's lists and the school's shape the tiles were last set from.
    QList<SchoolClass> _shownClasses;
    QList<Teacher> _shownTeachers;
    QList<ClassTimetable> _shownTimetables;
    QString _shownShape;
};
