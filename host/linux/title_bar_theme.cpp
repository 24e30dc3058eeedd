/*
 * Sets the X11 window property that window managers read to choose a light or dark title bar. The
 * atoms for the property and for its UTF-8 type are looked up by name, the value comes from
 * color_scheme, and the change is sent as a checked request, so the caller learns whether the
 * server took it. applyTitleBarTheme first makes sure that the platform really is xcb and has a
 * connection.
 */
#include "title_bar_theme.h"

#include "color_scheme.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace {

// Blocks for the server's reply. An only_if_exists of 0 makes the server create the atom when it
// is missing. XCB_ATOM_NONE is returned when no reply came, and the reply xcb allocated is freed.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

bool setGtkThemeVariant(xcb_connection_t *connection, xcb_window_t window, bool dark)
{
    const xcb_atom_t property = internAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8String = internAtom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || utf8String == XCB_ATOM_NONE)
        return false;
    const QByteArray variant = color_scheme::gtkThemeVariant(dark);
    const xcb_void_cookie_t cookie =
        xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, window, property, utf8String, 8,
                                    static_cast<std::uint32_t>(variant.size()), variant.constData());
    // Flushes and waits for the server, so a refusal shows up here instead of later as an
    // asynchronous error. The error is freed like any xcb reply.
    xcb_generic_error_t *error = xcb_request_check(connection, cookie);
    if (error) {
        std::free(error);
        return false;
    }
    return true;
}

void applyTitleBarTheme(QWidget *window, bool dark)
{
    // Other platforms (the offscreen one among them) may still answer for X11, without a server.
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // winId() below gives the native X11 window id, creating the native window if there is none
    // yet.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    setGtkThemeVariant(x11->connection(), static_cast<xcb_window_t>(window->winId()), dark);
}
