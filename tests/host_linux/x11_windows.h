#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

// Looks at windows of an X server the way a window manager would, for the tests.
namespace x11_windows {

QByteArray readProperty(xcb_connection_t *connection, xcb_window_t window, const char *name);
// The first top-level window whose WM_NAME is title; XCB_WINDOW_NONE when there is none.
xcb_window_t findTopLevel(xcb_connection_t *connection, const QByteArray &title);
// Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
void requestClose(xcb_connection_t *connection, xcb_window_t window);

} // namespace x11_windows
