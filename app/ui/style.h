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
        Caption
    };
    enum class Page
    {
        Light,
        Navy
    };

    // The widget and everything inside it take this accent (buttons, focused fields, sliders,
    // headings).
    static void setAccent(QWidget *widget, theme::Accent accent);
    static void setButtonKind(QAbstractButton *button, ButtonKind kind);
    static void setTextStyle(QLabel *label, TextStyle style, bool onDark = false);
    static void setPage(QWidget *page, Page kind = Page::Light);
    // An outlined field shown with the error colour, as after a failed validation.
    static void setFieldError(QWidget *field, bool error);

private:
    static void repolish(QWidget *widget);
};
