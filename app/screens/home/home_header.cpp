/*
 * Builds the navy header panel as a column of labels and a progress bar, and gives the home screen
 * setters for the school's name, the active slot's name and the number of finished steps. The
 * getters read back what the widgets hold, so callers see the full text rather than the elided
 * text on screen. The constructor ends by running two of the setters, so the panel shows the
 * welcome line and an empty bar before any data arrives.
 */
#include "home_header.h"

#include "elided_label.h"
#include "linear_progress.h"
#include "material_icons.h"
#include "navy_gradient.h"
#include "style.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int headerPadding = 20;
constexpr int slotIconSize = 16;

// Every header text is made here so that it is shown as plain text, never parsed as markup, and
// takes one of the shared text styles; the template parameter lets the elided labels use the same
// path.
template <typename Label = QLabel> Label *textLabel(Style::TextStyle style, QWidget *parent)
{
    auto *label = new Label(parent);
    label->setTextFormat(Qt::PlainText);
    Style::setTextStyle(label, style, true);
    return label;
}

} // namespace

HomeHeader::HomeHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homeHeader"));

    // The school's and the saved timetable's names: one line each, cut where they do not fit.
    _title = textLabel<ElidedLabel>(Style::TextStyle::Headline, this);
    _title->setObjectName(QStringLiteral("headerTitle"));

    _slotLine = new QWidget(this);
    auto *slotRow = new QHBoxLayout(_slotLine);
    slotRow->setContentsMargins(0, 0, 0, 0);
    slotRow->setSpacing(6);
    auto *bookmark = new QLabel(_slotLine);
    bookmark->setPixmap(MaterialIcons::pixmap(
        icons::bookmark, theme::withOpacity(theme::textOnDark, 0.75), slotIconSize));
    _slotName = textLabel<ElidedLabel>(Style::TextStyle::Secondary, _slotLine);
    _slotName->setObjectName(QStringLiteral("headerSlotName"));
    slotRow->addWidget(bookmark);
    // Stretch factor 1 gives the slot name all the spare width, so it elides at the row's right
    // edge while the bookmark icon keeps its size.
    slotRow->addWidget(_slotName, 1);
    // The line stays hidden until setSlotName receives a value, and slotName() relies on this
    // hidden state to answer with an empty string.
    _slotLine->setVisible(false);

    _progressText = textLabel(Style::TextStyle::Body, this);
    // Word wrap lets the progress sentence break onto a second line in a narrow window instead of
    // widening the whole header.
    _progressText->setWordWrap(true);
    _progressText->setObjectName(QStringLiteral("headerProgressText"));

    _progress = new LinearProgress(this);
    _progress->setObjectName(QStringLiteral("headerProgress"));
    _progress->setBarColor(theme::color(theme::successGreen));
    _progress->setTrackColor(theme::withOpacity(theme::textOnDark, 0.3));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(headerPadding, headerPadding, headerPadding, headerPadding);
    layout->setSpacing(8);
    layout->addWidget(_title);
    layout->addWidget(_slotLine);
    layout->addSpacing(4);
    layout->addWidget(_progressText);
    layout->addWidget(_progress);

    setSchoolName(QString());
    setCompletedSteps(0);
}

void HomeHeader::setSchoolName(const QString &name)
{
    // An empty name falls back to the greeting, so title() returns "Welcome!" rather than an empty
    // string.
    _title->setFullText(name.isEmpty() ? QStringLiteral("Welcome!") : name);
}

void HomeHeader::setSlotName(const std::optional<QString> &slotName)
{
    // value_or clears the label when there is no slot, so a previous slot name does not linger
    // behind the hidden line.
    _slotName->setFullText(slotName.value_or(QString()));
    _slotLine->setVisible(slotName.has_value());
}

void HomeHeader::setCompletedSteps(int completed)
{
    _progressText->setText(
        QStringLiteral("Setup progress: %1 / %2 steps completed").arg(completed).arg(stepCount));
    // The result is the fraction of the four steps: 3 completed gives 3 / 4 = 0.75. The cast
    // avoids integer division, which would give 0 for any count below four.
    _progress->setValue(static_cast<double>(completed) / stepCount);
}

QString HomeHeader::title() const
{
    return _title->fullText();
}

QString HomeHeader::slotName() const
{
    // isHidden reads the line's own hide flag, so the answer stays correct even while the header
    // itself is not on screen.
    return _slotLine->isHidden() ? QString() : _slotName->fullText();
}

QString HomeHeader::progressText() const
{
    return _progressText->text();
}

double HomeHeader::progress() const
{
    return _progress->value();
}

void HomeHeader::paintEvent(QPaintEvent *)
{
    NavyGradient::paint(this, NavyGradient::Direction::Diagonal);
}
