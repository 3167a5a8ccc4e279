#pragma once

#include <QtGlobal>

namespace kodal::ui {

// What the user sees while a save waits for another copy of the program to finish its own (a long import,
// a rebuild): the wait cursor at once and, after a few seconds, a small note that another Kodal user is
// saving and that Kodal will go on by itself, with "Give Up". The windows keep painting meanwhile; their
// input waits for the save, except the note's.
//
// keepWaiting is the hook the program gives the data engine's busy wait (BusyWait::setHook): called again
// and again while a wait lasts, it returns false once the user gave up. On a thread other than the
// program's main one, or without a GUI, it shows nothing and keeps waiting.
class SaveWaitNote
{
public:
    static bool keepWaiting(qint64 waitedMs);

    // How long a wait lasts before the note shows (the test seam; 3 seconds unless set).
    static void setNoteDelay(int ms);
    static int noteDelay();

private:
    SaveWaitNote() = delete;
};

} // namespace kodal::ui
