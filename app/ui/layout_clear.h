#pragma once

class QLayout;
class QWidget;

// Empties a layout that is being filled anew: its widgets leave the tree at once (no longer
// found or shown) and are deleted on the next turn of the event loop, because one of them may
// be the sender of the signal being handled.
void clearLayout(QLayout *layout);

// The same for one widget of a layout or a parent.
void dropWidget(QWidget *widget);
