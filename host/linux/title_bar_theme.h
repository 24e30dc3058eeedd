#pragma once

#include <xcb/xcb.h>

class QWidget;

// Asks the window manager for a light or dark title bar through the window property
// _GTK_THEME_VARIANT. Only X11 has such a property; elsewhere this does nothing.
void applyTitleBarTheme(QWidget *window, bool dark);

// The X11 part on its own: sets the property on the window and waits until the server has it.
// False when the server refused.
bool setGtkThemeVariant(xcb_connection_t *connection, xcb_window_t window, bool dark);
