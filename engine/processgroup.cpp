#include "processgroup.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <set>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Groups told to end whose kill is still to come; killed at the latest as the program exits.
struct Pending {
    std::set<pid_t> groups;
    ~Pending() {
        for (pid_t group : groups) ::kill(-group, SIGKILL);
    }
};

Pending& pending() {
    static Pending instance;
    return instance;
}

} // namespace

namespace ProcessGroup {

void giveOwnGroup(QProcess& process) {
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void end(qint64 leader, int graceMs) {
    if (leader <= 0) return;
    const pid_t group = pid_t(leader);
    // Nobody left: nothing to wait for.
    if (::kill(-group, SIGTERM) != 0) return;
    if (!QCoreApplication::instance()) {
        ::kill(-group, SIGKILL);
        return;
    }
    pending().groups.insert(group);
    QTimer::singleShot(graceMs, QCoreApplication::instance(), [group] {
        if (pending().groups.erase(group)) ::kill(-group, SIGKILL);
    });
}

void kill(qint64 leader) {
    if (leader <= 0) return;
    pending().groups.erase(pid_t(leader));
    ::kill(-pid_t(leader), SIGKILL);
}

} // namespace ProcessGroup
