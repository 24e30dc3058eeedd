#pragma once

#include "theme.h"

class QAbstractButton;
class QLabel;
class QWidget;

// Marks widgets with the roles that the application style sheet knows. Screens call these
// instead of writing style sheets of their own, so that every rule stays in one place.
class Style
{
public:
    enum class ButtonKind
    {
        Filled,
        Text,
        Outlined,
        Tonal
    };
    enum class TextStyle
    {
        Headline,
        Title,
        Heading,
        Body,
        Secondary,
        Caption,
        Error // a field's validation message under it
    };
    enum class Page
    {
        Light,
        Navy
    };

    // The widget and everything inside it take this accent (buttons, focused fields, sliders,
    // headings).
    static void setAccent(QWidget *widget, theme::Accent accent);
    // onDark: a text button on a navy page, drawn in translucent white.
    static void setButtonKind(QAbstractButton *button, ButtonKind kind, bool onDark = false);
    // A filled button that is disabled while it works keeps its colour, so that the white
    // progress ring shown in it stays visible.
    static void setBusy(QAbstractButton *button, bool busy);
    static void setTextStyle(QLabel *label, TextStyle style, bool onDark = false);
    // A label's or a button's text in a colour of its own and, when fontWeight is above 0
    // (such as 600 or 700), in that weight; the rest of its text style stays.
    static void setColouredText(QWidget *widget, const QColor &colour, int fontWeight = 0);
    static void setPage(QWidget *page, Page kind = Page::Light);
    // An outlined field shown with the error colour, as after a failed validation.
    static void setFieldError(QWidget *field, bool error);
    // A status text (a label, a drop-down's text) in its own colour (and italics), over the
    // colour of its text style.
    static void setTextColor(QWidget *widget, const QColor &colour, bool italic = false);
    // Back to the colour of the widget's text style.
    static void clearTextColor(QWidget *widget);
    // The value of the "tone" property that the style sheet gives the colour.
    static QString toneName(QRgb colour);
    // A user's text (a name) for a button or check box, shown as typed: an "&" in it stays an
    // "&" instead of marking a keyboard shortcut.
    static QString buttonText(const QString &userText);

private:
    static void repolish(QWidget *widget);
};
