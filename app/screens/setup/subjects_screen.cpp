/*
 * Lists the school's subjects as cards and opens a dialog to add or edit one, or a confirmation to
 * delete one. Every change goes through the shared school holder as an asynchronous task. The
 * screen does not patch its cards after a save. It rebuilds them from the holder's subjects when
 * it is constructed and again on each holder notification. The listener registered in the
 * constructor is removed in the destructor.
 */
#include "subjects_screen.h"

#include "app_bar.h"
#include "badge.h"
#include "color_swatches.h"
#include "form_dialog.h"
#include "list_card.h"
#include "list_page.h"
#include "material_icons.h"
#include "slider_row.h"
#include "text_field.h"
#include "style.h"
#include "theme.h"

#include <school_provider.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr theme::Accent accent = theme::Accent::Subjects;
// The periods slider runs from 1 to 10 a week.
constexpr int fewestPeriods = 1;
constexpr int mostPeriods = 10;
// A new subject starts at 3 periods a week on the palette's first swatch.
constexpr std::int64_t newSubjectPeriods = 3;
constexpr std::int64_t newSubjectColour = 0;

// The colours keep the palette's order, so a swatch's index is the subject's colorIndex.
QList<QColor> paletteColours()
{
    QList<QColor> colours;
    for (std::uint32_t argb : Subject::palette)
        colours << QColor::fromRgba(argb);
    return colours;
}

} // namespace

// One row of the list: the subject's colour with its initial, its name and its periods a week.
class _SubjectCard : public ListCard
{
public:
    using ListCard::ListCard;

    void show(const Subject &subject)
    {
        setObjectName(QStringLiteral("subjectCard"));
        setName(subject.name);
        setDetail(QStringLiteral("%1 periods / week").arg(subject.periodsPerWeek));
        // The badge shows the name's initial on the subject's own palette colour.
        setBadge(badge::letter(badge::initialOf(subject.name), QColor::fromRgba(subject.color()),
                               badge::Shape::RoundedSquare, font()));
    }
};

// The add and edit form of one subject: its name, its periods a week on a slider and its
// colour among the palette's swatches. Edits work on the dialog's own values; only a save
// hands them to the holder.
class _SubjectDialog : public FormDialog
{
public:
    _SubjectDialog(QWidget *anchor, const std::optional<Subject> &subject)
        : FormDialog(anchor, accent,
                     {subject ? QStringLiteral("Edit Subject") : QStringLiteral("Add Subject"),
                      QStringLiteral("Subject Name"), 0,
                      subject ? QStringLiteral("Update") : QStringLiteral("Add")}),
          _subject(subject)
    {
        _periods = new SliderRow(QStringLiteral("Periods per week: "), fewestPeriods, mostPeriods,
                                 SliderRow::ValuePlacement::AfterLabel);
        _periods->setObjectName(QStringLiteral("periodsSlider"));
        // In edit mode the slider and swatches start from the subject's values; in add mode they
        // start from the defaults above.
        _periods->setValue(subject ? subject->periodsPerWeek : newSubjectPeriods);
        bodyLayout()->addWidget(_periods);

        auto *colourLabel = new QLabel(QStringLiteral("Color:"));
        colourLabel->setTextFormat(Qt::PlainText);
        Style::setTextStyle(colourLabel, Style::TextStyle::Body);
        bodyLayout()->addWidget(colourLabel);
        _swatches = new ColorSwatches(paletteColours());
        _swatches->setObjectName(QStringLiteral("colorSwatches"));
        _swatches->setSelectedIndex(subject ? subject->colorIndex : newSubjectColour);
        bodyLayout()->addWidget(_swatches);

        if (subject)
            nameField()->setText(subject->name);
        // The starting values are read back from the widgets after they are set, not from the
        // subject, so the comparison is against what the form actually showed.
        _openedPeriods = periodsPerWeek();
        _openedColour = colorIndex();
    }

    bool hasUnsavedEdits() const override
    {
        // The base class judges the name field. The form is also changed when the slider or the
        // selected swatch differs from its starting value.
        return FormDialog::hasUnsavedEdits() || periodsPerWeek() != _openedPeriods ||
               colorIndex() != _openedColour;
    }

    const std::optional<Subject> &subject() const { return _subject; }
    std::int64_t periodsPerWeek() const { return _periods->value(); }
    std::int64_t colorIndex() const { return _swatches->selectedIndex(); }

private:
    std::optional<Subject> _subject;
    SliderRow *_periods = nullptr;
    ColorSwatches *_swatches = nullptr;
    std::int64_t _openedPeriods = 0;
    std::int64_t _openedColour = 0;
};

SubjectsScreen::SubjectsScreen(std::shared_ptr<SchoolProvider> provider, QWidget *parent)
    : ScreenPage(parent), _provider(std::move(provider))
{
    setObjectName(QStringLiteral("subjectsScreen"));
    _page = new ListPage(accent, {QStringLiteral("Subjects"), icons::book,
                                  QStringLiteral("No subjects yet"),
                                  QStringLiteral("Tap + to add your first subject"), icons::add,
                                  QStringLiteral("Add Subject")});
    connect(_page, &ListPage::addRequested, this, [this] { _showSubjectDialog(); });
    _cards = std::make_unique<ItemCards<Subject, _SubjectCard>>(
        _page, this, [this](const Subject &subject) { _showSubjectDialog(subject); },
        [this](const Subject &subject) { _confirmDelete(subject); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_page);

    // The cards are filled once here and afterwards only by the listener, which the destructor
    // removes before the screen goes away.
    _refresh();
    _listenerId = _provider->addListener([this] { _refresh(); });
}

SubjectsScreen::~SubjectsScreen()
{
    _provider->removeListener(_listenerId);
}

void SubjectsScreen::_refresh()
{
    // The card list is shown again in the holder's current order, and each card is filled from its
    // subject.
    _cards->show(_provider->subjects(),
                 [](_SubjectCard *card, const Subject &subject) { card->show(subject); });
}

void SubjectsScreen::_showSubjectDialog(const std::optional<Subject> &subject)
{
    auto *dialog = new _SubjectDialog(this, subject);
    connect(dialog, &FormDialog::saveRequested, this, [this, dialog](const QString &name) {
        // A dialog opened with a subject updates that subject by id; one opened without a subject
        // adds a new one.
        const std::optional<Subject> &edited = dialog->subject();
        QCoro::Task<> save =
            edited ? _provider->updateSubject(edited->id, name, dialog->periodsPerWeek(),
                                              dialog->colorIndex())
                   : _provider->addSubject(name, dialog->periodsPerWeek(), dialog->colorIndex());
        // The dialog is closed once the save task finishes. The QPointer becomes null if the
        // dialog is destroyed before then.
        runUnawaited(FormDialog::closeAfter(QPointer<FormDialog>(dialog), std::move(save)),
                     "Save subject");
    });
    dialog->open();
}

void SubjectsScreen::_confirmDelete(const Subject &subject)
{
    // The confirmation watches the screen through a QPointer. The delete action captures only the
    // holder and the subject's id, so it uses neither the screen nor the subject after the prompt.
    runUnawaited(actWhenConfirmed(QPointer<QWidget>(this), QStringLiteral("Delete Subject"),
                                  QStringLiteral("Delete \"%1\"? This will affect teacher and "
                                                 "class assignments.")
                                      .arg(subject.name),
                                  QStringLiteral("Delete"),
                                  [provider = _provider, id = subject.id] {
                                      return provider->deleteSubject(id);
                                  }),
                 "Delete subject");
}
