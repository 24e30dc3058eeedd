/*
 * Helpers the tests use to inspect an X server over xcb. readProperty and findTopLevel look up
 * atoms by name and read window properties. requestClose sends the request a window manager's
 * close button would. Each request waits for its reply, and each reply is freed with free once the
 * needed fields are copied out.
 */
#include "x11_windows.h"

#include <cstdlib>
#include <cstring>

namespace x11_windows {

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // only_if_exists is 0, so a name the server has not seen yet gets a new atom instead of none.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

} // namespace

QByteArray readProperty(xcb_connection_t *connection, xcb_window_t window, const char *name)
{
    // Reads up to 256 four-byte units of any type from offset 0. A missing property gives a reply
    // with no value, so the result is empty.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom(connection, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    if (!reply)
        return {};
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

xcb_window_t findTopLevel(xcb_connection_t *connection, const QByteArray &title)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return XCB_WINDOW_NONE;
    xcb_window_t found = XCB_WINDOW_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    // Only direct children of the root are searched, and the loop stops at the first child whose
    // WM_NAME matches exactly.
    for (int index = 0; index < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++index) {
        if (readProperty(connection, children[index], "WM_NAME") == title)
            found = children[index];
    }
    std::free(tree);
    return found;
}

void requestClose(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

} // namespace x11_windows
