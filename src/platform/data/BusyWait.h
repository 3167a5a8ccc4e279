#pragma once

#include <QtGlobal>

#include <functional>

class QSqlDatabase;

namespace kodal::data {

// How a connection waits while another connection, usually another copy of the program on the same data
// directory, holds the lock it needs. A save that meets another copy's long import waits for it to end
// instead of failing after a fixed few seconds; only the user (through the hook) gives up.
//
// The engine holds no widgets: the program installs a hook that shows the wait (a cursor, a note with a way
// to give up). The hook is called on the waiting connection's own thread, every few milliseconds while the
// wait lasts, with the milliseconds waited so far in this wait; it returns false to give up, and the
// statement then fails as locked. Without a hook a connection waits until the lock is free.
class BusyWait
{
public:
    using Hook = std::function<bool(qint64 waitedMs)>;

    // Replaces the hook for every connection, on every thread; returns the one installed before.
    static Hook setHook(Hook hook);

    // Makes a SQLite connection wait this way (nothing for other drivers). Call it after opening: it
    // replaces the driver's own fixed busy timeout.
    static void install(const QSqlDatabase &db);
    // The same for a connection of a worker thread, whose wait no note shows: it waits until the lock is
    // free or `giveUp` (asked on that thread every few milliseconds) says to stop, and the statement then
    // fails as locked. `giveUp` must live as long as the connection.
    static void install(const QSqlDatabase &db, const std::function<bool()> &giveUp);
    // Makes a connection wait a fixed time at most and then give up, for work that may as well be left
    // to later (the checkpoint when a connection closes); no note, no hook.
    static void waitAtMost(const QSqlDatabase &db, int ms);
};

} // namespace kodal::data
