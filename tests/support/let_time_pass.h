#pragma once

#include <QTest>

#include <chrono>

// The tests' one fixed wait. A test that waits FOR something waits for its condition with
// QTest::qWaitFor and a generous deadline; only a test that shows that something does NOT happen
// (no second answer, no upload, no page change) lets the event loop run for a while and then
// checks that nothing changed. A loaded machine can only make such a test pass where it should
// have failed, never fail where it should pass.
inline void letTimePass(std::chrono::milliseconds period)
{
    QTest::qWait(int(period.count()));
}
