#include "service_process.h"

#include <title_bar_theme.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

QByteArray readProperty(xcb_connection_t *connection, xcb_window_t window, const char *name)
{
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom)
        return {};
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    std::free(atom);
    if (!reply)
        return {};
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

} // namespace

TEST(TitleBarThemeTest, SetsTheThemeVariantOnTheWindow)
{
    ServiceProcess server;
    QString error;
    ASSERT_TRUE(server.start(QStringLiteral("Xvfb"), ServiceProcess::xvfbArguments(), error)) << error.toStdString();
    const QByteArray display = ':' + server.address().toLatin1();
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_flush(connection);

    EXPECT_TRUE(readProperty(connection, window, "_GTK_THEME_VARIANT").isEmpty());
    for (const bool dark : {true, false, true}) {
        EXPECT_TRUE(setGtkThemeVariant(connection, window, dark));
        EXPECT_EQ(readProperty(connection, window, "_GTK_THEME_VARIANT"), dark ? QByteArray("dark") : QByteArray("light"));
    }

    // A window that does not exist is refused by the server, not taken as done.
    EXPECT_FALSE(setGtkThemeVariant(connection, window + 1000, true));
    xcb_disconnect(connection);
}
