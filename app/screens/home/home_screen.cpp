/*
 * Builds the home page from the shared school holder and keeps it in step with that holder. Both
 * the holder's listener and each show that the application itself requests call _refresh, which
 * rereads the header, the four step cards, the generate button and the timetable sections. The
 * sections are created on the first generated timetable and dropped when there are none. Between
 * those two points, tiles are reused by position, and a tile is rewritten only when a list it
 * depends on has changed since the last pass. Generation and reset run as unawaited coroutines
 * that hold a guarded pointer to the screen and their own reference to the holder.
 */
#include "home_screen.h"

#include "app_bar.h"
#include "badge.h"
#include "home_generate_button.h"
#include "home_header.h"
#include "home_section.h"
#include "home_step_card.h"
#include "home_teacher_load.h"
#include "home_timetable_tile.h"
#include "layout_clear.h"
#include "material_icons.h"
#include "scrolling_page.h"
#include "snack_bar.h"
#include "style.h"
#include "theme.h"

#include <school_provider.h>
#include <timetable_placement.h>

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTask>

#include <exception>
#include <utility>

namespace {

constexpr int columnSpacing = 8;

// Texts that the coroutines below show; kept out of their bodies, where GCC 12 rejects
// QStringLiteral.
QString generatedText()
{
    // The call returns a fresh string each time it is called.
    return QStringLiteral("Timetable generated successfully!");
}

QString notPlacedText(const TimetablePlacement &placement)
{
    // For example, with 40 periods requested and 3 unplaced, the text reads "Timetable generated:
    // 3 of 40 periods could not be placed."
    return QStringLiteral("Timetable generated: %1 of %2 periods could not be placed.")
        .arg(placement.unplaced())
        .arg(placement.requested);
}

QString errorText(const QString &what)
{
    return QStringLiteral("Error: ") + what;
}

// Tiles past the list's new end.
void dropTilesFrom(QList<HomeTimetableTile *> &tiles, qsizetype count)
{
    // The loop removes tiles from the end until count remain. With five tiles and a count of 3,
    // the last two are handed to dropWidget and tiles 0 to 2 stay, which keeps the
    // reuse-by-position in the update methods consistent.
    while (tiles.size() > count)
        dropWidget(tiles.takeLast());
}

// Free functions rather than members: after each wait the screen may be gone, and only the
// guard and the holder they were given may be touched.
QCoro::Task<> generateAndReport(QPointer<HomeScreen> screen,
                                std::shared_ptr<SchoolProvider> provider)
{
    // The exception is held here instead of being reported inside the handler, so that the check
    // for a destroyed screen below comes first for both outcomes.
    std::exception_ptr failure;
    try {
        co_await provider->generateTimetable();
    } catch (...) {
        failure = std::current_exception();
    }
    // The QPointer becomes null if the screen was destroyed during the wait, and the coroutine
    // then ends without showing anything. The holder stays valid because the coroutine keeps its
    // own shared_ptr to it.
    if (!screen)
        co_return;
    if (failure) {
        SnackBar::showMessage(screen, errorText(describeError(failure)), SnackBar::Kind::Error);
        co_return;
    }
    // The generator drops the periods that find no cell without a word; the user hears of them.
    const TimetablePlacement placement = TimetablePlacement::of(
        provider->classes(), provider->subjects(), provider->timetables());
    // A single unplaced period turns the message into a warning. For example, 1 of 40 unplaced
    // warns, and 0 of 40 reports success.
    if (placement.unplaced() > 0)
        SnackBar::showMessage(screen, notPlacedText(placement), SnackBar::Kind::Warning);
    else
        SnackBar::showMessage(screen, generatedText(), SnackBar::Kind::Success);
}

} // namespace

HomeScreen::HomeScreen(std::shared_ptr<SchoolProvider> provider, QWidget *parent)
    : ScreenPage(parent), _provider(std::move(provider))
{
    setObjectName(QStringLiteral("homeScreen"));
    _build();
    // The id is stored so that the destructor can remove the listener. The lambda captures this,
    // so without that removal the holder could call into a destroyed screen.
    _listenerId = _provider->addListener([this] {
        // Covered by another page, the screen catches up when it shows again: a school
        // switched in the settings, or edited on a set-up page, is read once, not at every
        // notification.
        if (isHidden() && parentWidget())
            return;
        // The skip applies only to a hidden screen that has a parent widget; a top-level screen
        // refreshes even while it is hidden.
        _refresh();
    });
}

HomeScreen::~HomeScreen()
{
    // The removal runs first in the destructor, before any member the lambda would read is
    // destroyed.
    _provider->removeListener(_listenerId);
}

void HomeScreen::_build()
{
    Style::setPage(this);

    _appBar = new AppBar(QStringLiteral("Brevanto"), this);
    const QColor white = theme::color(theme::textOnDark);
    _settingsAction = _appBar->addIconAction(MaterialIcons::outlineIcon(icons::settings, white),
                                             QStringLiteral("Settings"));
    _settingsAction->setObjectName(QStringLiteral("settingsAction"));
    // The action's click is connected signal to signal, so whoever listens to settingsRequested
    // opens the page.
    connect(_settingsAction, &QToolButton::clicked, this, &HomeScreen::settingsRequested);
    _resetAction = _appBar->addIconAction(MaterialIcons::icon(icons::deleteOutline, white),
                                          QStringLiteral("Reset all data"));
    _resetAction->setObjectName(QStringLiteral("resetAction"));
    // Reset does not clear the data directly; it goes through _confirmReset and its confirmation
    // dialog first.
    connect(_resetAction, &QToolButton::clicked, this, &HomeScreen::_confirmReset);

    // The content widget has no parent until scroll->setWidget takes it below.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(theme::pagePadding, theme::pagePadding, theme::pagePadding,
                               theme::pagePadding);
    column->setSpacing(columnSpacing);

    _header = new HomeHeader(content);
    column->addWidget(_header);
    column->addSpacing(columnSpacing);

    // Each entry pairs a card member with its icon, colour, title and the signal its click emits,
    // so that one loop builds all four cards the same way. The card field points at the member
    // that receives the new card.
    struct Step
    {
        HomeStepCard **card;
        const char *name;
        char16_t glyph;
        QRgb colour;
        const char *title;
        void (HomeScreen::*opens)();
    };
    const Step steps[] = {
        {&_schoolCard, "schoolInfoCard", icons::school, theme::schoolSetupAccent, "School Info",
         &HomeScreen::schoolSetupRequested},
        {&_subjectsCard, "subjectsCard", icons::book, theme::subjectsAccent, "Subjects",
         &HomeScreen::subjectsRequested},
        {&_teachersCard, "teachersCard", icons::person, theme::teachersAccent, "Teachers",
         &HomeScreen::teachersRequested},
        {&_classesCard, "classesCard", icons::className, theme::classesAccent, "Classes",
         &HomeScreen::classesRequested},
    };
    for (const Step &step : steps) {
        auto *card =
            new HomeStepCard(step.glyph, step.colour, QString::fromLatin1(step.title), content);
        card->setObjectName(QString::fromLatin1(step.name));
        // A pointer to a signal serves as the slot, so clicking the card emits that step's request
        // signal.
        connect(card, &Card::clicked, this, step.opens);
        column->addWidget(card);
        *step.card = card;
    }

    _generateButton = new HomeGenerateButton(content);
    connect(_generateButton, &QPushButton::clicked, this, &HomeScreen::_generate);
    column->addSpacing(columnSpacing);
    // Lined up with the cards' painted edges rather than their shadow margins.
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(Card::shadowMargins.left(), 0, Card::shadowMargins.right(), 0);
    buttonRow->addWidget(_generateButton);
    column->addLayout(buttonRow);

    // This layout stays empty until the first timetable exists; _updateSections adds and removes
    // the two sections in it.
    _sections = new QVBoxLayout;
    _sections->setContentsMargins(0, 0, 0, 0);
    _sections->setSpacing(0);
    column->addLayout(_sections);
    // The trailing stretch keeps the cards and sections at the top when the page is taller than
    // its content.
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("homeScroll"));
    // With a resizable widget, the content's width follows the viewport, so the column uses the
    // full width until it reaches its minimum.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column reflows down to a narrow width; a window narrower still scrolls sideways
    // rather than cutting the cards off.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    // Page Up and Down, Home and End scroll the page from any control on it, as on every page.
    ScrollingPage::scrollWithPageKeys(this, scroll);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_appBar);
    page->addWidget(scroll, 1);

    // The first refresh runs only after every card, the header and the button exist, because
    // _refresh dereferences all of them.
    _refresh();
}

void HomeScreen::_refresh()
{
    _buildHeader();
    _buildSetupCards();
    _buildGenerateButton();
    _updateSections();
}

void HomeScreen::showEvent(QShowEvent *event)
{
    // Qt marks shows that come from the window system, such as restoring a minimised window, as
    // spontaneous. Only the shows that the application asks for, such as a return to this page,
    // trigger a refresh.
    QWidget::showEvent(event);
    // The holder makes the first saved timetable while saving, after it has notified; a page
    // that was covered meanwhile catches up when it shows again.
    if (!event->spontaneous())
        _refresh();
}

void HomeScreen::_buildHeader()
{
    const School &school = _provider->school();
    _header->setSchoolName(school.name);
    const std::optional<TimetableSlot> slot = _provider->activeSlot();
    _header->setSlotName(slot ? std::optional<QString>(slot->name) : std::nullopt);
    // Each step counts as done when its list or name is non-empty. For example, a named school
    // with two subjects and no teachers or classes gives 2.
    const bool steps[] = {!school.name.isEmpty(), !_provider->subjects().isEmpty(),
                          !_provider->teachers().isEmpty(), !_provider->classes().isEmpty()};
    int completed = 0;
    for (bool done : steps)
        completed += done ? 1 : 0;
    _header->setCompletedSteps(completed);
}

void HomeScreen::_buildSetupCards()
{
    const QString name = _provider->school().name;
    // The card is done once the school has a name, and it then shows that name as its subtitle;
    // otherwise it shows the hint.
    _schoolCard->setState(
        !name.isEmpty(), name.isEmpty() ? QStringLiteral("Set school name, days & periods") : name);

    const auto setCount = [](HomeStepCard *card, qsizetype count, const char *what,
                             const char *notDone) {
        card->setState(count > 0,
                       count > 0
                           ? QStringLiteral("%1 %2 added").arg(count).arg(QString::fromLatin1(what))
                           : QString::fromLatin1(notDone));
    };
    // Each list's size drives both the done mark and the text. For example, 5 subjects gives the
    // text "5 subjects added", and 0 gives the hint.
    setCount(_subjectsCard, _provider->subjects().size(), "subjects",
             "Add subjects taught in the school");
    setCount(_teachersCard, _provider->teachers().size(), "teachers",
             "Add teachers and their subjects");
    setCount(_classesCard, _provider->classes().size(), "classes",
             "Add classes and assign teachers");
}

void HomeScreen::_buildGenerateButton()
{
    // A running generation does not block another press; only an unfinished school does.
    _generateButton->setEnabled(_provider->canGenerateTimetable());
    // The generating look is set separately from the enabled state, so the button can show
    // progress and still accept a press.
    _generateButton->setGenerating(_provider->isGenerating());
}

void HomeScreen::_updateSections()
{
    const QList<ClassTimetable> timetables = _provider->timetables();
    // With no timetables, both sections go, along with every tile and record of what was shown.
    if (timetables.isEmpty()) {
        _dropSections();
        return;
    }
    // The two sections are always created and dropped together, so checking _classSection covers
    // both.
    if (!_classSection) {
        _classSection = _buildViewTimetablesSection();
        _teacherSection = _buildTeacherTimetablesSection();
        _sections->addWidget(_classSection);
        _sections->addWidget(_teacherSection);
    }
    const School &school = _provider->school();
    // The working school's shape, the same on every class tile.
    const QString shape = QStringLiteral("%1 days \u00d7 %2 periods")
                              .arg(school.numberOfDays)
                              .arg(school.periodsPerDay);
    const QList<SchoolClass> classes = _provider->classes();
    const QList<Teacher> teachers = _provider->teachers();
    // Lists the holder has not replaced compare equal at once.
    const bool sameClasses = classes == _shownClasses;
    const bool sameTimetables = timetables == _shownTimetables;
    // Class tiles show the class names and the shape, so all of them are rewritten when classes,
    // timetables or the shape change. For example, a school going from 5 to 6 days changes only
    // the shape but still rewrites every class tile.
    if (!sameClasses || !sameTimetables || shape != _shownShape) {
        _shownShape = shape;
        _updateClassTiles(classes);
    }
    // Teacher tiles show names and loads, which depend on the teachers, the timetables and the
    // classes, but not on the shape.
    if (!sameClasses || !sameTimetables || teachers != _shownTeachers)
        _updateTeacherTiles(teachers, timetables, classes);
    // These are recorded only after both updates, so the next pass compares against what the tiles
    // now show.
    _shownClasses = classes;
    _shownTeachers = teachers;
    _shownTimetables = timetables;
}

void HomeScreen::_dropSections()
{
    // A null section is skipped, so calling this when no sections exist does nothing harmful.
    for (HomeSection *section : {_classSection, _teacherSection})
        if (section)
            dropWidget(section);
    _classSection = nullptr;
    _teacherSection = nullptr;
    // addTile made the tiles children of the sections, so they went with them. Clearing these
    // lists stops a dropped tile from being reused, and clearing the shown lists makes the next
    // timetables rebuild everything.
    _classTiles.clear();
    _classRows.clear();
    _teacherTiles.clear();
    _teacherIds.clear();
    _shownClasses.clear();
    _shownTeachers.clear();
    _shownTimetables.clear();
    _shownShape.clear();
}

HomeSection *HomeScreen::_buildViewTimetablesSection()
{
    auto *section = new HomeSection(QStringLiteral("Generated Timetables"), theme::Accent::Navy);
    section->setObjectName(QStringLiteral("generatedTimetablesSection"));
    QPushButton *viewAll = section->addButton(icons::gridView, QStringLiteral("View All"));
    viewAll->setObjectName(QStringLiteral("viewAllClassesButton"));
    // The View All button is connected signal to signal, like the settings action.
    connect(viewAll, &QPushButton::clicked, this, &HomeScreen::allTimetablesRequested);
    QPushButton *fullView = section->addButton(icons::tableChart, QStringLiteral("Full View"));
    fullView->setObjectName(QStringLiteral("fullViewButton"));
    connect(fullView, &QPushButton::clicked, this, &HomeScreen::fullTimetableRequested);
    return section;
}

void HomeScreen::_updateClassTiles(const QList<SchoolClass> &classes)
{
    // Only classes with a timetable get a row, so row i need not be class i. For example, classes
    // A, B and C with no timetable for B give rows A and C, and two tiles.
    _classRows.clear();
    for (const SchoolClass &schoolClass : classes) {
        if (std::optional<ClassTimetable> timetable =
                _provider->getTimetableForClass(schoolClass.id))
            _classRows.append({schoolClass, std::move(*timetable)});
    }
    for (qsizetype i = 0; i < _classRows.size(); ++i) {
        const QString &name = _classRows.at(i).first.name;
        // An existing tile at this position is reused and only its texts are rewritten; a new tile
        // is made only past the end of the list.
        if (i < _classTiles.size()) {
            _classTiles.at(i)->setTexts(name, _shownShape);
            continue;
        }
        auto *tile = HomeTimetableTile::withIcon(icons::tableChart, theme::navy, name, _shownShape);
        tile->setObjectName(QStringLiteral("classTile"));
        // The lambda captures the index, not the class, so a reused tile opens whichever row now
        // sits at i. The bound check stops a click from reading past the rows.
        connect(tile, &Card::clicked, this, [this, i] {
            if (i < _classRows.size())
                Q_EMIT classTimetableRequested(_classRows.at(i).first, _classRows.at(i).second);
        });
        _classSection->addTile(tile);
        _classTiles.append(tile);
    }
    // Tiles left over from a longer earlier list are removed, so the tile count matches the row
    // count.
    dropTilesFrom(_classTiles, _classRows.size());
}

HomeSection *HomeScreen::_buildTeacherTimetablesSection()
{
    auto *section = new HomeSection(QStringLiteral("Teacher Timetables"), theme::Accent::Teachers);
    section->setObjectName(QStringLiteral("teacherTimetablesSection"));
    QPushButton *viewAll = section->addButton(icons::people, QStringLiteral("View All"));
    viewAll->setObjectName(QStringLiteral("viewAllTeachersButton"));
    // Passing no teacher id opens the teachers' view without choosing a tab.
    connect(viewAll, &QPushButton::clicked, this,
            [this] { Q_EMIT teacherTimetablesRequested(std::nullopt); });
    return section;
}

void HomeScreen::_updateTeacherTiles(const QList<Teacher> &teachers,
                                     const QList<ClassTimetable> &timetables,
                                     const QList<SchoolClass> &classes)
{
    // The loads of all teachers are computed in one pass over the timetables, rather than once per
    // tile.
    const QHash<QString, HomeTeacherLoad> loads = HomeTeacherLoad::ofAll(timetables, classes);
    _teacherIds.clear();
    for (qsizetype i = 0; i < teachers.size(); ++i) {
        const Teacher &teacher = teachers.at(i);
        _teacherIds.append(teacher.id);
        const QString letter = badge::initialOf(teacher.name);
        // A teacher with no counted cells has no entry in the hash, so value() returns a default
        // load, whose summary reads "No periods assigned".
        const QString summary = loads.value(teacher.id).summary();
        if (i < _teacherTiles.size()) {
            _teacherTiles.at(i)->setLetter(letter);
            _teacherTiles.at(i)->setTexts(teacher.name, summary);
            continue;
        }
        auto *tile = HomeTimetableTile::withLetter(letter, theme::teachersAccent, teacher.name,
                                                   summary);
        tile->setObjectName(QStringLiteral("teacherTile"));
        // As with the class tiles, the index is resolved at click time, against the ids recorded
        // on the latest pass.
        connect(tile, &Card::clicked, this, [this, i] {
            if (i < _teacherIds.size())
                Q_EMIT teacherTimetablesRequested(_teacherIds.at(i));
        });
        _teacherSection->addTile(tile);
        _teacherTiles.append(tile);
    }
    // The teachers themselves set the tile count here, since every teacher gets a tile whether or
    // not they have a load.
    dropTilesFrom(_teacherTiles, teachers.size());
}

void HomeScreen::_generate()
{
    // The coroutine receives a guarded pointer and a copy of the shared holder, which are the only
    // things it may touch after its wait.
    runUnawaited(generateAndReport(QPointer<HomeScreen>(this), _provider), "Generate");
}

void HomeScreen::_confirmReset()
{
    // The reset lambda captures its own copy of the provider rather than this, so it still works
    // if the screen is gone by the time the dialog is confirmed.
    runUnawaited(actWhenConfirmed(QPointer<QWidget>(this), QStringLiteral("Reset All Data"),
                                  QStringLiteral("This will delete all schools, teachers, "
                                                 "subjects, and classes. Are you sure?"),
                                  QStringLiteral("Reset"),
                                  [provider = _provider] { return provider->clearAll(); }),
                 "Reset");
}
