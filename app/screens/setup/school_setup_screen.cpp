/*
 * Edits the school's name, timetable name, days per week, periods per day and day names in one
 * scrolling form, read once from the provider when the screen is built. _dayCount, _periodCount
 * and _dayNames hold the form's structure: the sliders set the counts, and a change of days first
 * resizes _dayNames and then the column of day-name fields to match it. _loaded keeps the values
 * as first shown, so hasUnsavedEdits compares the current form against them. Saving checks the
 * name, trims both names, stores through the provider and then pops the screen from its navigation
 * stack if the screen still exists.
 */
#include "school_setup_screen.h"

#include "app_bar.h"
#include "card.h"
#include "divider.h"
#include "material_icons.h"
#include "navigation_stack.h"
#include "return_key.h"
#include "scrolling_page.h"
#include "slider_row.h"
#include "style.h"
#include "text_field.h"
#include "theme.h"

#include <school_provider.h>

#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

constexpr theme::Accent accent = theme::Accent::SchoolSetup;
// Equals the number of default day names, so every day the slider allows has a default name.
constexpr int maxDays = 6;
constexpr int maxPeriods = 12;
// Wide windows keep the form at a readable width, centred.
constexpr int maxFormWidth = 720;

const std::array<const char *, 6> defaultDayNames = {"Monday",   "Tuesday", "Wednesday",
                                                     "Thursday", "Friday",  "Saturday"};

QString requiredNameMessage()
{
    return QStringLiteral("Enter school name");
}

// The screen may be destroyed while the update is awaited, so the QPointer is checked before
// popping; a screen outside any navigation stack is simply left open.
QCoro::Task<> storeAndClose(QPointer<SchoolSetupScreen> screen,
                            std::shared_ptr<SchoolProvider> provider, School school)
{
    co_await provider->updateSchool(std::move(school));
    if (!screen)
        co_return;
    if (NavigationStack *stack = NavigationStack::of(screen))
        stack->popPage(screen);
}

} // namespace

SchoolSetupScreen::SchoolSetupScreen(std::shared_ptr<SchoolProvider> provider, QWidget *parent)
    : ScreenPage(parent), _provider(std::move(provider))
{
    setObjectName(QStringLiteral("schoolSetupScreen"));
    _build();
    _loadInitialValues();
}

// Indexes 0 to 5 give the table's names; any other index gives "Day N" with N = index + 1, e.g. 6
// gives "Day 7" and -1 gives "Day 0".
QString SchoolSetupScreen::defaultDayName(qsizetype index)
{
    if (index >= 0 && index < qsizetype(defaultDayNames.size()))
        return QString::fromLatin1(defaultDayNames.at(std::size_t(index)));
    return QStringLiteral("Day %1").arg(index + 1);
}

void SchoolSetupScreen::_build()
{
    // Before the children exist, so that each is polished once, already in the accent.
    Style::setPage(this);
    Style::setAccent(this, accent);

    // The same colour goes to the app bar here and to every text field, including the day fields
    // made later in _syncDayFields.
    const QColor accentColour = theme::color(theme::accentColor(accent));
    _appBar = new AppBar(QStringLiteral("School Setup"), this);
    _appBar->setBackgroundColor(accentColour);
    QPushButton *saveAction = _appBar->addTextAction(QStringLiteral("Save"));
    saveAction->setObjectName(QStringLiteral("saveAction"));
    connect(saveAction, &QPushButton::clicked, this, &SchoolSetupScreen::_save);

    auto *form = new QWidget;
    form->setMaximumWidth(maxFormWidth);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(theme::pagePadding - 3, theme::pagePadding, theme::pagePadding - 3,
                               theme::pagePadding);
    column->setSpacing(8);

    const auto makeField = [&](const QString &label, char16_t icon, const QString &name) {
        auto *field = new TextField(label, icon, name);
        field->setAccentColor(accentColour);
        return field;
    };

    auto *information = new QWidget;
    auto *informationColumn = new QVBoxLayout(information);
    informationColumn->setContentsMargins(0, 0, 0, 0);
    informationColumn->setSpacing(12);
    _schoolName = makeField(QStringLiteral("School Name"), icons::school,
                            QStringLiteral("schoolNameField"));
    _timetableName = makeField(QStringLiteral("Timetable Name (e.g. Primary Grade 1-5)"),
                               icons::bookmark, QStringLiteral("timetableNameField"));
    informationColumn->addWidget(_schoolName);
    informationColumn->addWidget(_timetableName);
    column->addWidget(_buildSection(QStringLiteral("School Information"), information));

    auto *structure = new QWidget;
    auto *structureColumn = new QVBoxLayout(structure);
    structureColumn->setContentsMargins(0, 0, 0, 0);
    structureColumn->setSpacing(12);
    _days = new SliderRow(QStringLiteral("Days per Week"), 1, maxDays,
                          SliderRow::ValuePlacement::Trailing);
    _days->setObjectName(QStringLiteral("daysSlider"));
    connect(_days, &SliderRow::valueChanged, this, &SchoolSetupScreen::_daysMoved);
    auto *divider = new Divider;
    _periods = new SliderRow(QStringLiteral("Periods per Day"), 1, maxPeriods,
                             SliderRow::ValuePlacement::Trailing);
    _periods->setObjectName(QStringLiteral("periodsSlider"));
    connect(_periods, &SliderRow::valueChanged, this, &SchoolSetupScreen::_periodsMoved);
    structureColumn->addWidget(_days);
    structureColumn->addWidget(divider);
    structureColumn->addWidget(_periods);
    column->addWidget(_buildSection(QStringLiteral("Timetable Structure"), structure));

    auto *dayNames = new QWidget;
    _dayFieldsLayout = new QVBoxLayout(dayNames);
    _dayFieldsLayout->setContentsMargins(0, 0, 0, 0);
    _dayFieldsLayout->setSpacing(12);
    column->addWidget(_buildSection(QStringLiteral("Day Names"), dayNames));

    _saveButton = new QPushButton(QStringLiteral("Save School Setup"));
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    _saveButton->setCursor(Qt::PointingHandCursor);
    _saveButton->setAutoDefault(false);
    connect(_saveButton, &QPushButton::clicked, this, &SchoolSetupScreen::_save);
    column->addSpacing(8);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(Card::shadowMargins.left(), 0, Card::shadowMargins.right(), 0);
    buttonRow->addWidget(_saveButton);
    column->addLayout(buttonRow);
    column->addStretch(1);
    ReturnKey::setMainAction(this, _saveButton);

    // The form column, centred in whatever width the window gives.
    auto *centre = new QWidget;
    auto *centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(0, 0, 0, 0);
    centreRow->addStretch(1);
    // The form's stretch factor of 100 against the two stretches of 1 gives it almost all the
    // width until maxFormWidth caps it; the two stretches then share what is left equally,
    // centring the form.
    centreRow->addWidget(form, 100);
    centreRow->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("setupScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With widgetResizable on and no horizontal scroll bar, the centred column always follows the
    // viewport's width and only scrolls vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(centre);
    ScrollingPage::scrollWithPageKeys(this, scroll);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_appBar);
    page->addWidget(scroll, 1);
}

QWidget *SchoolSetupScreen::_buildSection(const QString &title, QWidget *content)
{
    auto *card = new Card(title);
    card->contentLayout()->addWidget(content);
    return card;
}

void SchoolSetupScreen::_loadInitialValues()
{
    // One read: later changes of the working copy do not reach the open form.
    const School school = _provider->school();
    _schoolName->setText(school.name);
    _timetableName->setText(school.timetableName);
    _dayCount = school.numberOfDays;
    _periodCount = school.periodsPerDay;
    // Stored names win; otherwise defaults are taken up to min(_dayCount, 6). For 5 days and no
    // stored names that is Monday to Friday. _ensureDayNames then pads or trims stored names to
    // _dayCount.
    if (!school.dayNames.isEmpty()) {
        _dayNames = school.dayNames;
    } else {
        _dayNames.clear();
        for (qsizetype i = 0; i < std::min<qsizetype>(_dayCount, qsizetype(defaultDayNames.size()));
             ++i)
            _dayNames.append(defaultDayName(i));
    }
    _ensureDayNames();
    // _dayCount is already set, so if setValue emits valueChanged, _daysMoved only sets the same
    // count again.
    _days->setValue(_dayCount);
    _periods->setValue(_periodCount);
    _syncDayFields();
    // Taken after every field is filled, so an untouched form compares equal. The text is
    // untrimmed here, like in _formValues.
    _loaded = _formValues();
}

School SchoolSetupScreen::_formValues() const
{
    return School{.name = _schoolName->text(),
                  .timetableName = _timetableName->text(),
                  .numberOfDays = _dayCount,
                  .periodsPerDay = _periodCount,
                  .dayNames = _dayNames};
}

bool SchoolSetupScreen::hasUnsavedEdits() const
{
    // Compares the whole School, so changing a field and changing it back counts as no edit.
    return _formValues() != _loaded;
}

void SchoolSetupScreen::_ensureDayNames()
{
    // Pads with default names and drops names from the end; growing days again after shrinking
    // brings back defaults, not the removed names. With 5 names and 7 days, Saturday and "Day 7"
    // are appended. The max with 0 stops the trim loop at an empty list when the count is below
    // zero.
    while (_dayNames.size() < _dayCount)
        _dayNames.append(defaultDayName(_dayNames.size()));
    while (_dayNames.size() > std::max<std::int64_t>(_dayCount, 0))
        _dayNames.removeLast();
}

void SchoolSetupScreen::_syncDayFields()
{
    // Only fields past the end are removed; fields kept keep their text. The field is hidden and
    // unparented at once because deleteLater waits for the event loop.
    while (_dayFields.size() > _dayNames.size()) {
        TextField *field = _dayFields.takeLast();
        _dayFieldsLayout->removeWidget(field);
        // Out of the form at once, so that it is neither shown nor found any more.
        field->hide();
        field->setParent(nullptr);
        field->deleteLater();
    }
    const QColor accentColour = theme::color(theme::accentColor(accent));
    while (_dayFields.size() < _dayNames.size()) {
        const qsizetype index = _dayFields.size();
        auto *field = new TextField(QStringLiteral("Day %1").arg(index + 1), icons::calendar,
                                    QStringLiteral("dayNameField%1").arg(index + 1));
        field->setAccentColor(accentColour);
        field->setText(_dayNames.at(index));
        connect(field->lineEdit(), &QLineEdit::textChanged, this,
                [this, index](const QString &text) {
                    // A field being removed may still exist after its day is gone; the check keeps
                    // it from writing past the end of _dayNames.
                    if (index < _dayNames.size())
                        _dayNames[index] = text;
                });
        _dayFieldsLayout->addWidget(field);
        _dayFields.append(field);
    }
    // Tab runs down the form as it is drawn: the day fields sit between the sliders and the
    // save button, whenever they were made.
    QWidget *previous = _periods->slider();
    for (TextField *field : std::as_const(_dayFields)) {
        setTabOrder(previous, field->lineEdit());
        previous = field->lineEdit();
    }
    setTabOrder(previous, _saveButton);
}

void SchoolSetupScreen::_daysMoved(std::int64_t days)
{
    _dayCount = days;
    _ensureDayNames();
    _syncDayFields();
}

void SchoolSetupScreen::_periodsMoved(std::int64_t periods)
{
    _periodCount = periods;
}

void SchoolSetupScreen::showEvent(QShowEvent *event)
{
    ScreenPage::showEvent(event);
    // Focus goes to the school name only on the first show, not each time the screen is shown
    // again.
    if (!_focusedOnce) {
        _focusedOnce = true;
        _schoolName->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void SchoolSetupScreen::_save()
{
    // A name of only spaces counts as empty; a valid save also clears an error left by an earlier
    // attempt.
    const bool valid = !_schoolName->text().trimmed().isEmpty();
    _schoolName->setErrorText(valid ? QString() : requiredNameMessage());
    if (!valid) {
        _schoolName->lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Keeps the stored day names at exactly _dayCount entries. Day names are stored untrimmed,
    // unlike the two names.
    _ensureDayNames();
    School school{
        .name = _schoolName->text().trimmed(),
        .timetableName = _timetableName->text().trimmed(),
        .numberOfDays = _dayCount,
        .periodsPerDay = _periodCount,
        .dayNames = _dayNames,
    };
    // Runs unawaited; the screen closes only after the provider has finished storing.
    runUnawaited(storeAndClose(QPointer<SchoolSetupScreen>(this), _provider, std::move(school)),
                 "Save school");
}
