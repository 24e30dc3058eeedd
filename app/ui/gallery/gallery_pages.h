#pragma once

class QWidget;

// Pages of the widget gallery: each shows the shared widgets the way the screens use them.
namespace gallery {

// The root: app bar, a navy header with progress, cards of buttons, fields and progress bars,
// and buttons that show snack bars, a confirmation dialog and the other pages.
QWidget *buildOverviewPage();
// A set-up style page in the subjects accent, with a list of clickable cards.
QWidget *buildAccentPage();
// The navy sign-in look: a white card holding a form.
QWidget *buildNavyPage();

} // namespace gallery
