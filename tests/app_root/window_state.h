#pragma once

#include <xcb/xcb.h>

#include <cstdlib>

// Whether a window is on screen: the host makes its native window before it knows whether it
// can run the app, and only maps it at the first frame, so existing is not being shown.
inline bool isViewable(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}
