/*
 * Two cards with fixed content. The contact card turns the three ContactDetails fields into rows
 * of icon, caption and value in the body. The about card stacks the app name, versionText() and a
 * summary. Both are filled once in their constructors and never refreshed.
 */
#include "settings_info_cards.h"

#include <material_icons.h>

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int rowIconSize = 20;
constexpr int labelColumnWidth = 80;
constexpr int bold = 700;

} // namespace

SettingsContactCard::SettingsContactCard(const ContactDetails &contact, QWidget *parent)
    : SettingsCard(icons::support, theme::savedTimetablesTeal, QStringLiteral("Contact Us"), parent)
{
    setObjectName(QStringLiteral("contactCard"));
    // Rows appear in call order, and the last argument becomes the row widget's object name.
    _addRow(icons::business, QStringLiteral("Developer"), contact.developer, "developerRow");
    _addRow(icons::phone, QStringLiteral("Contact"), contact.phone, "phoneRow");
    _addRow(icons::language, QStringLiteral("Web"), contact.web, "webRow");
}

void SettingsContactCard::_addRow(char16_t glyph, const QString &labelText, const QString &value,
                                  const char *name)
{
    // Each row is its own named widget holding its labels, so a row can be found by that name.
    auto *row = new QWidget(this);
    row->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *icon = new QLabel(row);
    icon->setPixmap(
        MaterialIcons::pixmap(glyph, theme::color(theme::savedTimetablesTeal), rowIconSize));
    icon->setFixedSize(rowIconSize, rowIconSize);
    QLabel *caption = label(labelText, Style::TextStyle::Secondary, row);
    caption->setObjectName(QStringLiteral("contactLabel"));
    // The fixed caption width makes the values start at the same x in all three rows, whatever
    // each caption's length.
    caption->setFixedWidth(labelColumnWidth);
    // An empty value still adds its row, with a blank value label.
    QLabel *shown = label(value, Style::TextStyle::Body, row);
    shown->setObjectName(QStringLiteral("contactValue"));
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(caption, 0, Qt::AlignTop);
    // AlignTop keeps the icon and caption on the first line when a value wraps, such as a phone
    // text holding several numbers.
    layout->addWidget(shown, 1, Qt::AlignTop);
    body()->addWidget(row);
}

SettingsAboutCard::SettingsAboutCard(QWidget *parent)
    : SettingsCard(icons::info, theme::blueGrey, QStringLiteral("About"), parent)
{
    setObjectName(QStringLiteral("aboutCard"));
    QLabel *name = label(QStringLiteral("Brevanto"), Style::TextStyle::Headline, this);
    name->setObjectName(QStringLiteral("aboutTitle"));
    Style::setColouredText(name, theme::color(theme::textPrimary), bold);
    // Uses versionText(), so the card and anything else calling it show the same text.
    QLabel *version = label(versionText(), Style::TextStyle::Secondary, this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    QLabel *summary = label(QStringLiteral("Generate complete school timetables easily. Assign "
                                           "teachers, manage subjects, and view per-class and "
                                           "per-teacher schedules."),
                            Style::TextStyle::Body, this);
    summary->setObjectName(QStringLiteral("aboutSummary"));
    body()->addWidget(name);
    body()->addWidget(version);
    body()->addWidget(summary);
}
