/*
 * Builds the in-app manual as one scrolling page: a navy banner, a contents card listing every
 * section heading, then one card per section in the order userManualSections() returns them. Each
 * section card gets an icon and heading row, a divider, and one widget per ManualBlock from
 * buildManualBlock. The contents entries and the section headings both come from manualHeading
 * with the same index, so the list and the headings always match. Nothing is read after
 * construction, so the page is built once and never refreshed.
 */
#include "user_manual_screen.h"

#include "card.h"
#include "divider.h"
#include "material_icons.h"
#include "navy_gradient.h"
#include "scrolling_page.h"
#include "style.h"
#include "theme.h"
#include "user_manual_blocks.h"
#include "user_manual_content.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int cardSpacing = 8;
constexpr int headerIconSize = 48;
constexpr int headingIconSize = 24;
constexpr int arrowSize = 18;
constexpr int bold = 700;

// The navy banner at the top of the manual.
class ManualHeader : public QWidget
{
public:
    // Stacks a centred icon, the product name and a subtitle in one column; the 28-pixel top and
    // bottom margins set how much banner shows around them.
    explicit ManualHeader(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("manualHeader"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 28, 24, 28);
        column->setSpacing(6);
        auto *icon = new QLabel(this);
        icon->setPixmap(MaterialIcons::pixmap(icons::menuBook, theme::color(theme::textOnDark),
                                              headerIconSize));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto *title = new QLabel(QStringLiteral("Brevanto"), this);
        Style::setTextStyle(title, Style::TextStyle::Headline, true);
        column->addWidget(title, 0, Qt::AlignHCenter);
        auto *subtitle = new QLabel(QStringLiteral("User Manual"), this);
        Style::setTextStyle(subtitle, Style::TextStyle::Secondary, true);
        column->addWidget(subtitle, 0, Qt::AlignHCenter);
    }

protected:
    // Paints only the gradient background; Qt draws the child labels over it afterwards.
    void paintEvent(QPaintEvent *) override
    {
        NavyGradient::paint(this, NavyGradient::Direction::Across);
    }
};

// Shared by the contents title and every section heading: plain text keeps markup-like characters
// literal, and wrapping lets a long heading grow downward instead of widening the card.
QLabel *navyLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Style::setTextStyle(label, Style::TextStyle::Title);
    Style::setColouredText(label, theme::color(theme::navy), bold);
    return label;
}

Card *contentsCard(QWidget *parent)
{
    auto *card = new Card(parent);
    card->setObjectName(QStringLiteral("manualContents"));
    card->contentLayout()->addWidget(navyLabel(QStringLiteral("Contents"), card));
    const QPixmap arrow =
        MaterialIcons::pixmap(icons::arrowRight, theme::color(theme::indigo), arrowSize);
    // One row per section, reusing the arrow pixmap built once above; the entry takes stretch 1,
    // so wrapped text uses the width left beside the arrow.
    for (qsizetype i = 0; i < userManualSections().size(); ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        auto *mark = new QLabel(card);
        mark->setPixmap(arrow);
        row->addWidget(mark, 0, Qt::AlignTop);
        auto *entry = new QLabel(manualHeading(i), card);
        entry->setObjectName(QStringLiteral("manualContentsEntry"));
        entry->setTextFormat(Qt::PlainText);
        entry->setWordWrap(true);
        Style::setTextStyle(entry, Style::TextStyle::Body);
        row->addWidget(entry, 1);
        card->contentLayout()->addLayout(row);
    }
    return card;
}

Card *sectionCard(qsizetype index, QWidget *parent)
{
    // index must lie in 0 to size() - 1; the constructor passes only such values.
    const ManualSection &section = userManualSections().at(index);
    auto *card = new Card(parent);
    card->setObjectName(QStringLiteral("manualSection"));

    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(10);
    auto *icon = new QLabel(card);
    icon->setPixmap(
        MaterialIcons::pixmap(section.icon, theme::color(theme::navy), headingIconSize));
    // AlignTop keeps the icon beside the first line when the heading wraps.
    headingRow->addWidget(icon, 0, Qt::AlignTop);
    QLabel *heading = navyLabel(manualHeading(index), card);
    heading->setObjectName(QStringLiteral("manualSectionHeading"));
    headingRow->addWidget(heading, 1);
    card->contentLayout()->addLayout(headingRow);
    card->contentLayout()->addWidget(new Divider(card));

    // Blocks keep their order within the section, and each built widget is parented to the card.
    for (const ManualBlock &block : section.blocks)
        card->contentLayout()->addWidget(buildManualBlock(block, card));
    return card;
}

} // namespace

UserManualScreen::UserManualScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("userManualScreen"));
    const ScrollingPage page = ScrollingPage::build(this, QStringLiteral("User Manual"),
                                                    QStringLiteral("manualScroll"), cardSpacing);
    // Widgets are parented to the scroll area's inner widget, while layouts are added to
    // page.column.
    QWidget *content = page.scroll->widget();
    // Lined up with the cards' painted edges rather than their shadow margins.
    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(Card::shadowMargins.left(), 0, Card::shadowMargins.right(), 0);
    headerRow->addWidget(new ManualHeader(content));
    page.column->addLayout(headerRow);
    page.column->addWidget(contentsCard(content));
    for (qsizetype i = 0; i < userManualSections().size(); ++i)
        page.column->addWidget(sectionCard(i, content));
    // The trailing stretch keeps the cards packed at the top when they are shorter than the view.
    page.column->addStretch(1);
}
