#include "style.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

// Property values that the style sheet's selectors name, in the order of the enumerations.
const char *const buttonKindNames[] = {"filled", "text", "outlined", "tonal"};
const char *const textStyleNames[] = {"headline",  "title",   "heading", "body",
                                      "secondary", "caption", "error"};

} // namespace

void Style::setAccent(QWidget *widget, theme::Accent accent)
{
    widget->setProperty("accent", theme::accentName(accent));
    repolish(widget);
}

void Style::setButtonKind(QAbstractButton *button, ButtonKind kind, bool onDark)
{
    button->setProperty("buttonKind", QString::fromLatin1(buttonKindNames[static_cast<int>(kind)]));
    button->setProperty("onDark", onDark);
    repolish(button);
}

void Style::setBusy(QAbstractButton *button, bool busy)
{
    button->setProperty("busy", busy);
    repolish(button);
}

void Style::setTextStyle(QLabel *label, TextStyle style, bool onDark)
{
    label->setProperty("textStyle", QString::fromLatin1(textStyleNames[static_cast<int>(style)]));
    label->setProperty("onDark", onDark);
    repolish(label);
}

void Style::setColouredText(QWidget *widget, const QColor &colour, int fontWeight)
{
    if (fontWeight <= 0) {
        setTextColor(widget, colour);
        return;
    }
    // A weight as well: the widget's own rule wins over the application sheet for what it sets.
    const QString rule = QStringLiteral("color: %1; font-weight: %2;")
                             .arg(colour.name(QColor::HexRgb))
                             .arg(fontWeight);
    if (widget->styleSheet() != rule)
        widget->setStyleSheet(rule);
}

void Style::setPage(QWidget *page, Page kind)
{
    // Subclasses of QWidget paint a style-sheet background only when asked to.
    page->setAttribute(Qt::WA_StyledBackground, true);
    page->setProperty("page",
                      kind == Page::Navy ? QStringLiteral("navy") : QStringLiteral("light"));
    repolish(page);
}

void Style::setFieldError(QWidget *field, bool error)
{
    field->setProperty("error", error);
    repolish(field);
}

QString Style::toneName(QRgb colour)
{
    return QStringLiteral("c%1").arg(colour, 8, 16, QLatin1Char('0'));
}

void Style::setTextColor(QWidget *widget, const QColor &colour, bool italic)
{
    const QRgb rgba = colour.rgba();
    const bool known = std::find(std::begin(theme::textTones), std::end(theme::textTones), rgba) !=
                       std::end(theme::textTones);
    if (known) {
        // A property the sheet has a rule for: far cheaper to polish than a sheet of its own.
        const QString tone = toneName(rgba);
        if (widget->property("tone").toString() == tone &&
            widget->property("toneItalic").toBool() == italic)
            return;
        widget->setProperty("tone", tone);
        widget->setProperty("toneItalic", italic);
        repolish(widget);
        return;
    }
    // A colour that the sheet cannot name in advance: the widget's own rule wins over the
    // application sheet for the properties it sets and keeps the rest (size, weight).
    QString rule = QStringLiteral("color: %1;").arg(colour.name(QColor::HexRgb));
    if (italic)
        rule += QStringLiteral(" font-style: italic;");
    if (widget->styleSheet() != rule)
        widget->setStyleSheet(rule);
}

void Style::clearTextColor(QWidget *widget)
{
    if (widget->property("tone").isValid()) {
        widget->setProperty("tone", QVariant());
        widget->setProperty("toneItalic", QVariant());
        repolish(widget);
    }
    if (!widget->styleSheet().isEmpty())
        widget->setStyleSheet(QString());
}

void Style::repolish(QWidget *widget)
{
    // A widget not polished yet reads its properties when it is first shown; polishing it now
    // would only do that work twice, which a list of a hundred cards feels.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    // Property selectors are matched at polish time; descendants are matched against their
    // ancestors' properties, so they are polished again too.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    const auto children = widget->findChildren<QWidget *>();
    for (QWidget *child : children) {
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
    widget->update();
}

QString Style::buttonText(const QString &userText)
{
    QString text = userText;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
