#pragma once

#include <QProcess>

// An engine runs as the leader of a process group of its own, so that ending it takes along
// whatever it started: the engine behind a wrapper script that did not exec it, a child left
// in the background, grandchildren. (A child that makes a session of its own leaves the
// group; nothing short of a control group follows it.)
namespace ProcessGroup {

// Set before start(): the child makes itself a group leader before it runs the program.
void giveOwnGroup(QProcess& process);

// Ends what is left of the group whose leader had this pid: SIGTERM now, SIGKILL once graceMs
// have passed. The kill is sent even when the caller is gone by then, and at the latest when
// Quorvel exits.
void end(qint64 leader, int graceMs);

// SIGKILL to the whole group at once.
void kill(qint64 leader);

} // namespace ProcessGroup
