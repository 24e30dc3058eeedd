/*
 * Starts a private Xvfb and creates a bare window on it. It then checks that setGtkThemeVariant
 * writes _GTK_THEME_VARIANT as dark or light, reading the property back the way a window manager
 * would.
 */
#include "service_process.h"
#include "x11_windows.h"

#include <title_bar_theme.h>

#include <gtest/gtest.h>

TEST(TitleBarThemeTest, SetsTheThemeVariantOnTheWindow)
{
    ServiceProcess server;
    QString error;
    ASSERT_TRUE(server.start(QStringLiteral("Xvfb"), ServiceProcess::xvfbArguments(), error)) << error.toStdString();
    // Xvfb prints only the display number, so the colon turns 5 into :5 for xcb_connect.
    const QByteArray display = ':' + server.address().toLatin1();
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_flush(connection);

    EXPECT_TRUE(x11_windows::readProperty(connection, window, "_GTK_THEME_VARIANT").isEmpty());
    // Going dark, light, dark shows that the property is replaced on each call, not only written
    // once.
    for (const bool dark : {true, false, true}) {
        EXPECT_TRUE(setGtkThemeVariant(connection, window, dark));
        EXPECT_EQ(x11_windows::readProperty(connection, window, "_GTK_THEME_VARIANT"), dark ? QByteArray("dark") : QByteArray("light"));
    }

    // A window that does not exist is refused by the server, not taken as done.
    EXPECT_FALSE(setGtkThemeVariant(connection, window + 1000, true));
    xcb_disconnect(connection);
}
