/*
 * Builds the gallery's three pages from the shared widgets. Each builder fills a column layout,
 * puts it in a scroll area under an app bar through scrollingPage, and returns a parentless page
 * for the caller to hand to a NavigationStack. Small helpers make labels, buttons and cards in the
 * style's text and button kinds. The overview page's action buttons are connected with the page as
 * context, so their handlers are dropped with it. The buttons that open other pages look up the
 * enclosing stack only when clicked.
 */
#include "gallery_pages.h"

#include "app_bar.h"
#include "card.h"
#include "circular_progress.h"
#include "confirmation_dialog.h"
#include "linear_progress.h"
#include "material_icons.h"
#include "navigation_stack.h"
#include "navy_gradient.h"
#include "snack_bar.h"
#include "style.h"
#include "theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace gallery {
namespace {

// Walks from page up through its parents and returns the first NavigationStack. It returns nullptr
// when the page is not inside one, and the open buttons then do nothing.
NavigationStack *stackOf(QWidget *page)
{
    for (QWidget *w = page; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<NavigationStack *>(w))
            return stack;
    }
    return nullptr;
}

// Word wrap lets long texts break within a card's width; onDark is passed on for text placed on
// the navy header, the navy page or a filled button.
QLabel *label(const QString &text, Style::TextStyle style, bool onDark = false)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    Style::setTextStyle(l, style, onDark);
    return l;
}

// Every gallery button gets the pointing-hand cursor and the style's kind.
QPushButton *button(const QString &text, Style::ButtonKind kind)
{
    auto *b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    Style::setButtonKind(b, kind);
    return b;
}

// A page: app bar on top, the rest scrolling.
QWidget *scrollingPage(AppBar *bar, QWidget *content, Style::Page kind = Style::Page::Light)
{
    // widgetResizable makes the content follow the viewport's size, so scroll bars appear only
    // when the content's minimum size does not fit.
    auto *page = new QWidget;
    Style::setPage(page, kind);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(page);
    // No margins or spacing, so the bar sits flush on the scroll area; stretch 1 gives the scroll
    // area all the height left over. A null bar makes a page without one.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (bar)
        layout->addWidget(bar);
    layout->addWidget(scroll, 1);
    return page;
}

// Draws the diagonal navy gradient over its whole area as its background, for the overview's
// header.
class GradientPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        NavyGradient::paint(this, NavyGradient::Direction::Diagonal);
    }
};

QWidget *header()
{
    auto *panel = new GradientPanel;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    layout->addWidget(
        label(QStringLiteral("Greenfield Primary"), Style::TextStyle::Headline, true));
    layout->addWidget(label(QStringLiteral("2025 Term 1"), Style::TextStyle::Secondary, true));
    layout->addWidget(label(QStringLiteral("Setup progress: 3 / 4 steps completed"),
                            Style::TextStyle::Body, true));
    auto *progress = new LinearProgress;
    // 0.75 matches the "3 / 4 steps" text above. The green bar runs on a track of textOnDark at
    // 30% opacity, so the track still shows on the navy gradient.
    progress->setValue(0.75);
    progress->setBarColor(theme::color(theme::successGreen));
    progress->setTrackColor(theme::withOpacity(theme::textOnDark, 0.3));
    layout->addWidget(progress);
    return panel;
}

Card *buttonsCard()
{
    auto *card = new Card(QStringLiteral("Buttons"));
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(button(QStringLiteral("Generate Timetable"), Style::ButtonKind::Filled));
    kinds->addWidget(button(QStringLiteral("Tonal"), Style::ButtonKind::Tonal));
    kinds->addWidget(button(QStringLiteral("Outlined"), Style::ButtonKind::Outlined));
    kinds->addWidget(button(QStringLiteral("View All"), Style::ButtonKind::Text));
    auto *disabled = button(QStringLiteral("Disabled"), Style::ButtonKind::Filled);
    disabled->setEnabled(false);
    kinds->addWidget(disabled);
    kinds->addStretch(1);
    card->contentLayout()->addLayout(kinds);

    auto *accents = new QHBoxLayout;
    // One button per accent with its label. Danger is shown as a text button and all the others as
    // filled ones; setAccent then gives each its colour.
    const std::pair<theme::Accent, const char *> samples[] = {
        {theme::Accent::SchoolSetup, "School"}, {theme::Accent::Subjects, "Subjects"},
        {theme::Accent::Teachers, "Teachers"},  {theme::Accent::Classes, "Classes"},
        {theme::Accent::Teal, "Create"},        {theme::Accent::Danger, "Delete"}};
    for (const auto &[accent, text] : samples) {
        auto *b = button(QString::fromLatin1(text), accent == theme::Accent::Danger
                                                        ? Style::ButtonKind::Text
                                                        : Style::ButtonKind::Filled);
        Style::setAccent(b, accent);
        accents->addWidget(b);
    }
    accents->addStretch(1);
    card->contentLayout()->addLayout(accents);
    return card;
}

Card *fieldsCard()
{
    auto *card = new Card(QStringLiteral("Fields"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    auto *name = new QLineEdit;
    name->setPlaceholderText(QStringLiteral("Teacher Name"));
    auto *filled = new QLineEdit(QStringLiteral("Mathematics"));
    auto *invalid = new QLineEdit;
    invalid->setPlaceholderText(QStringLiteral("Email Address"));
    // The email field is marked as being in error, to show that look beside the plain and filled
    // fields.
    Style::setFieldError(invalid, true);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Mrs. Okafor"), QStringLiteral("Mr. Lindqvist")});
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(1, 10);
    slider->setValue(4);
    grid->addWidget(name, 0, 0);
    grid->addWidget(filled, 0, 1);
    grid->addWidget(invalid, 1, 0);
    grid->addWidget(combo, 1, 1);
    grid->addWidget(slider, 2, 0, 1, 2);
    card->contentLayout()->addLayout(grid);
    return card;
}

Card *progressCard()
{
    auto *card = new Card(QStringLiteral("Progress"));
    // Rows at 0, 25, 50 and 100 percent: 0.25 gives "25 %". The empty bar shows the track alone.
    // The fixed 40 px label width keeps the bars' starts in line.
    for (double value : {0.0, 0.25, 0.5, 1.0}) {
        auto *row = new QHBoxLayout;
        auto *percent = label(QStringLiteral("%1 %").arg(value * 100), Style::TextStyle::Secondary);
        percent->setFixedWidth(40);
        row->addWidget(percent);
        auto *bar = new LinearProgress;
        bar->setValue(value);
        row->addWidget(bar, 1);
        card->contentLayout()->addLayout(row);
    }

    auto *busy = new QHBoxLayout;
    busy->setSpacing(16);
    busy->addWidget(new CircularProgress(32));
    // A button with empty text that holds its own layout: the stretches on both sides centre the
    // spinner and the label inside the 220 px minimum width. The label uses the on-dark colours
    // because it sits on the filled colour.
    auto *generating = button(QString(), Style::ButtonKind::Filled);
    generating->setMinimumWidth(220);
    auto *inside = new QHBoxLayout(generating);
    inside->setContentsMargins(24, 0, 24, 0);
    auto *spinner = new CircularProgress(18);
    spinner->setColor(theme::color(theme::textOnDark));
    inside->addStretch(1);
    inside->addWidget(spinner);
    inside->addWidget(label(QStringLiteral("Generating..."), Style::TextStyle::Body, true));
    inside->addStretch(1);
    busy->addWidget(generating);
    busy->addStretch(1);
    card->contentLayout()->addLayout(busy);
    return card;
}

// Every connection uses page as its context, so no handler runs after the page is deleted; snack
// bars are shown on page.
Card *actionsCard(QWidget *page)
{
    auto *card = new Card(QStringLiteral("Messages and pages"));
    auto *row = new QHBoxLayout;
    auto *success = button(QStringLiteral("Success"), Style::ButtonKind::Outlined);
    auto *failure = button(QStringLiteral("Error"), Style::ButtonKind::Outlined);
    auto *neutral = button(QStringLiteral("Neutral"), Style::ButtonKind::Outlined);
    auto *confirm = button(QStringLiteral("Reset all data"), Style::ButtonKind::Tonal);
    auto *push = button(QStringLiteral("Open Subjects"), Style::ButtonKind::Filled);
    auto *signIn = button(QStringLiteral("Open sign-in look"), Style::ButtonKind::Filled);
    for (QPushButton *b : {success, failure, neutral, confirm, push, signIn})
        row->addWidget(b);
    row->addStretch(1);
    card->contentLayout()->addLayout(row);

    QObject::connect(success, &QPushButton::clicked, page, [page] {
        SnackBar::showMessage(page, QStringLiteral("Timetable generated successfully!"),
                              SnackBar::Kind::Success);
    });
    QObject::connect(failure, &QPushButton::clicked, page, [page] {
        SnackBar::showMessage(page, QStringLiteral("Error: no class has subjects"),
                              SnackBar::Kind::Error);
    });
    QObject::connect(neutral, &QPushButton::clicked, page, [page] {
        SnackBar::showMessage(page,
                              QStringLiteral("This is already the active timetable. Go back to "
                                             "edit it."));
    });
    QObject::connect(confirm, &QPushButton::clicked, page, [page]() -> void {
        // The coroutine is called at once with a QPointer to page. While the dialog is awaited,
        // the page may be popped and deleted.
        [](QPointer<QWidget> guard) -> QCoro::Task<> {
            const bool yes = co_await ConfirmationDialog::ask(
                guard, QStringLiteral("Reset All Data"),
                QStringLiteral("This will delete all schools, teachers, subjects, and classes. "
                               "Are you sure?"),
                QStringLiteral("Reset"));
            // The guard is null once the page has gone. A confirmed reset only shows a message,
            // because the gallery holds no data.
            if (guard && yes)
                SnackBar::showMessage(guard, QStringLiteral("All data reset."));
        }(page);
    });
    // A new page is built on every click and pushed onto whichever stack holds this page at that
    // moment.
    QObject::connect(push, &QPushButton::clicked, page, [page] {
        if (auto *stack = stackOf(page))
            stack->push(buildAccentPage());
    });
    QObject::connect(signIn, &QPushButton::clicked, page, [page] {
        if (auto *stack = stackOf(page))
            stack->push(buildNavyPage());
    });
    return card;
}

// A plain label showing one glyph at size pixels in the given colour.
QLabel *iconLabel(char16_t glyph, QRgb colour, int size)
{
    auto *l = new QLabel;
    l->setPixmap(MaterialIcons::pixmap(glyph, theme::color(colour), size));
    return l;
}

// The home screen's set-up card: icon on a tinted square, title and subtitle, state mark.
Card *stepCard(char16_t glyph, QRgb colour, const QString &title, const QString &subtitle,
               bool done)
{
    // The 48 px square fills its background from its palette's Window colour, set to the accent at
    // 12% opacity, behind the 28 px glyph in full colour. A done step ends in a 28 px green check,
    // any other in an 18 px hint-coloured arrow.
    auto *card = new Card;
    card->setClickable(true);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *square = new QLabel;
    square->setFixedSize(48, 48);
    square->setAlignment(Qt::AlignCenter);
    square->setPixmap(MaterialIcons::pixmap(glyph, theme::color(colour), 28));
    square->setAutoFillBackground(true);
    QPalette tint = square->palette();
    tint.setColor(QPalette::Window, theme::withOpacity(colour, 0.12));
    square->setPalette(tint);
    row->addWidget(square);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, Style::TextStyle::Title));
    texts->addWidget(label(subtitle, Style::TextStyle::Secondary));
    row->addLayout(texts, 1);
    row->addWidget(done ? iconLabel(icons::checkCircle, theme::successGreen, 28)
                        : iconLabel(icons::arrowForward, theme::textHint, 18));
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

// The bar's two icon actions are added without handlers.
QWidget *buildOverviewPage()
{
    auto *bar = new AppBar(QStringLiteral("Brevanto"));
    const QColor white = theme::color(theme::textOnDark);
    bar->addIconAction(MaterialIcons::icon(icons::settings, white), QStringLiteral("Settings"));
    bar->addIconAction(MaterialIcons::icon(icons::deleteOutline, white),
                       QStringLiteral("Reset all data"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(theme::pagePadding, theme::pagePadding, theme::pagePadding,
                               theme::pagePadding);
    column->setSpacing(8);
    column->addWidget(header());
    // The page is made before the last cards because actionsCard needs it for its connections;
    // cards added to the column afterwards still show, since the column is the content's layout.
    auto *page = scrollingPage(bar, content);
    column->addWidget(stepCard(icons::school, theme::schoolSetupAccent,
                               QStringLiteral("School Info"), QStringLiteral("Greenfield Primary"),
                               true));
    column->addWidget(stepCard(icons::className, theme::classesAccent, QStringLiteral("Classes"),
                               QStringLiteral("Add classes and assign teachers"), false));
    column->addWidget(buttonsCard());
    column->addWidget(fieldsCard());
    column->addWidget(progressCard());
    column->addWidget(actionsCard(page));
    column->addStretch(1);
    return page;
}

QWidget *buildAccentPage()
{
    auto *bar = new AppBar(QStringLiteral("Subjects"));
    bar->setBackgroundColor(theme::color(theme::subjectsAccent));
    bar->addTextAction(QStringLiteral("Save"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(theme::pagePadding, theme::pagePadding, theme::pagePadding,
                               theme::pagePadding);
    column->setSpacing(4);
    // periods counts down as it is read: Mathematics 5, English 4, Science 3, Art 2 periods per
    // week.
    const char *names[] = {"Mathematics", "English", "Science", "Art"};
    int periods = 5;
    for (const char *name : names) {
        auto *card = new Card;
        card->setClickable(true);
        auto *row = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(QString::fromLatin1(name), Style::TextStyle::Title));
        texts->addWidget(label(QStringLiteral("%1 periods per week").arg(periods--),
                               Style::TextStyle::Secondary));
        row->addLayout(texts, 1);
        auto *remove = button(QStringLiteral("Delete"), Style::ButtonKind::Text);
        Style::setAccent(remove, theme::Accent::Danger);
        row->addWidget(remove);
        card->contentLayout()->addLayout(row);
        column->addWidget(card);
    }
    auto *add = button(QStringLiteral("Add Subject"), Style::ButtonKind::Filled);
    column->addWidget(add, 0, Qt::AlignRight);
    column->addStretch(1);
    auto *page = scrollingPage(bar, content);
    // The subjects accent is set on the whole page once its content is in place.
    Style::setAccent(page, theme::Accent::Subjects);
    return page;
}

// Stretches above and below the column centre the title and card vertically. The card is fixed at
// 420 px and centred horizontally on the navy page, under a bar with no actions.
QWidget *buildNavyPage()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(8);
    column->addStretch(1);
    auto *title = label(QStringLiteral("Brevanto"), Style::TextStyle::Headline, true);
    title->setAlignment(Qt::AlignHCenter);
    auto *subtitle =
        label(QStringLiteral("Sign in to continue"), Style::TextStyle::Secondary, true);
    subtitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(subtitle);
    column->addSpacing(12);

    auto *card = new Card;
    card->setFixedWidth(420);
    auto *heading = label(QStringLiteral("Welcome Back"), Style::TextStyle::Heading);
    card->contentLayout()->addWidget(heading);
    auto *email = new QLineEdit;
    email->setPlaceholderText(QStringLiteral("Email Address"));
    auto *password = new QLineEdit;
    password->setPlaceholderText(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    card->contentLayout()->addWidget(email);
    card->contentLayout()->addWidget(password);
    card->contentLayout()->addSpacing(4);
    card->contentLayout()->addWidget(button(QStringLiteral("Sign In"), Style::ButtonKind::Filled));
    auto *forgot = button(QStringLiteral("Forgot password?"), Style::ButtonKind::Text);
    card->contentLayout()->addWidget(forgot, 0, Qt::AlignHCenter);
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto *bar = new AppBar(QStringLiteral("Sign in"));
    return scrollingPage(bar, content, Style::Page::Navy);
}

} // namespace gallery
