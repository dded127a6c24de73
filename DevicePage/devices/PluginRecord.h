#pragma once

#include <QString>

// What the device library knows about one plug-in: how far it got from the
// catalogue to a running library, and why it stopped when it did. The
// registry (PluginManager) owns the records; widgets read them.
struct PluginRecord
{
    enum class State {
        Listed,     // in the catalogue, no library installed
        Downloaded, // a library is installed, not checked in this run
        Verified,   // installed in this run with a signature that verified
        Loaded,     // loaded and implementing the device plug-in interface
        Refused,    // not loaded: unsigned, a link, or outside its folder
        Failed,     // not loaded or not installed for another reason
    };

    QString uid;
    State state = State::Listed;
    QString error; // why it was refused or failed; empty otherwise
};
