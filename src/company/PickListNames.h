#pragma once

#include <QStringList>

namespace kodal::company {

// The names of the pick lists that lookup boxes read, sorted without regard to case: what list maintenance
// offers for a new value. A value saved under a name no box reads would show in no list, and a list a box
// reads but that is missing here could only grow by typing into the box.
QStringList pickListNames();

} // namespace kodal::company
