#pragma once

#include <QByteArrayList>

// The program's arguments without the program name, as UTF-8. Linux hands arguments over as
// bytes; one that is not valid UTF-8 becomes an empty argument, so that the count is kept.
QByteArrayList CollectEngineArguments(int argc, const char *const *argv);
