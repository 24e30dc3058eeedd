#pragma once

#include "navigation_stack.h"
#include "screen_page.h"

#include <school.h>

#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>

class AppBar;
class QPushButton;
class QVBoxLayout;
class SchoolProvider;
class SliderRow;
class TextField;

// The form in which the school itself is described: its name, the timetable's name, the days
// of the week and periods of a day, and each day's name. The values are the form's own until
// a valid save replaces the working copy's school; the screen then closes itself. Leaving by
// the back navigation discards them, after asking when the form was changed.
class SchoolSetupScreen : public ScreenPage, public EditingPage
{
    Q_OBJECT

public:
    explicit SchoolSetupScreen(std::shared_ptr<SchoolProvider> provider,
                               QWidget *parent = nullptr);

    // The names the form would save now, one per day.
    QStringList dayNames() const { return _dayNames; }

    // The name of day index (from 0) when nothing else is known about it.
    static QString defaultDayName(qsizetype index);

    // The form differs from what it showed when it opened.
    bool hasUnsavedEdits() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _build();
    QWidget *_buildSection(const QString &title, QWidget *content);
    void _loadInitialValues();
    void _ensureDayNames();
    // Makes the "Day Names" card hold one field per day, keeping the fields that remain.
    void _syncDayFields();
    void _daysMoved(std::int64_t days);
    void _periodsMoved(std::int64_t periods);
    void _save();
    // The form's values as they stand, texts untrimmed.
    School _formValues() const;

    std::shared_ptr<SchoolProvider> _provider;
    std::int64_t _dayCount = 5;
    std::int64_t _periodCount = 8;
    QStringList _dayNames;

    AppBar *_appBar = nullptr;
    TextField *_schoolName = nullptr;
    TextField *_timetableName = nullptr;
    SliderRow *_days = nullptr;
    SliderRow *_periods = nullptr;
    QVBoxLayout *_dayFieldsLayout = nullptr;
    QList<TextField *> _dayFields;
    QPushButton *_saveButton = nullptr;
    bool _focusedOnce = false;
    School _loaded;
};
