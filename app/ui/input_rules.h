#pragma once

// The desktop's rules for the keyboard and the mouse wheel where the toolkit's own differ,
// applied to every widget of the application:
// - Escape while a drop-down list (or any other popup) is open closes only that popup; the
//   dialog or page under it closes at the next Escape.
// - Return and Enter on a focused push or tool button click it, as Space does, whatever
//   button it is and whatever holds it (a card around a delete icon must not take the key).
//   Check boxes and radio buttons are form fields: the key goes on to the form.
// - The wheel over a drop-down, slider or spin box scrolls whatever holds it and changes
//   nothing, focused or not: a turn meant for the page must not change a value on its way.
//   Such a control changes by click, drag and keys only, and the wheel never focuses it.
// - A filled button with the keyboard focus shows a white ring inside its edge, on its own
//   colour, where every accent gives it a contrast of at least 3:1 (a ring at the very edge
//   would border on the light page and vanish).
namespace InputRules {

// Installs the rules on the application once; later calls do nothing. Needs a QApplication.
void install();

} // namespace InputRules
