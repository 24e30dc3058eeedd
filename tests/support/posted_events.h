#pragma once

#include <QCoreApplication>

// Delivers what is already queued, without letting time pass: the events widgets post to
// themselves (layout requests, queued calls, first focus) and those they post while handling
// them, then what the window system has queued. The way to let a page settle before a test
// reads its geometry or clicks in it; it waits for nothing that still has to happen.
inline void deliverPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
