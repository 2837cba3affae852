#include "gametext.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <mutex>

#ifdef Q_OS_UNIX
#include <csetjmp>
#include <csignal>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The guarded read under way on this thread: where a bus error jumps back to.
thread_local sigjmp_buf* guardJump = nullptr;
struct sigaction previousAction;

void onBusError(int signal, siginfo_t* info, void* context) {
    if (sigjmp_buf* jump = guardJump) {
        guardJump = nullptr;
        siglongjmp(*jump, 1);
    }
    // Not a read of ours: to whoever handled it before, else the default, which the faulting
    // access meets again on return and which ends the process.
    if (previousAction.sa_flags & SA_SIGINFO) {
        previousAction.sa_sigaction(signal, info, context);
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
    } else {
        sigaction(SIGBUS, &previousAction, nullptr);
    }
}

void installHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        // Not blocked while handled: the jump out of the handler then needs no signal mask
        // restored, and a guarded read costs no system call.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousAction);
    });
}

bool sameFile(int handle, qint64& size, qint64& time) {
    struct stat info {};
    if (fstat(handle, &info) != 0) return false;
    size = qint64(info.st_size);
    time = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    return S_ISREG(info.st_mode);
}
#endif

} // namespace

GameText::~GameText() = default;

std::shared_ptr<GameText> GameText::map(const QString& path, QString* error) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.exists()) {
        *error = tr("The file %1 does not exist.").arg(name);
        return {};
    }
    if (info.isDir()) {
        *error = tr("%1 is a folder, not a file.").arg(name);
        return {};
    }
    // A pipe or a device could keep the reader waiting for ever or never end.
    if (!info.isFile()) {
        *error = tr("%1 is not a regular file.").arg(name);
        return {};
    }
    std::shared_ptr<GameText> text(new GameText);
    text->file.setFileName(path);
    if (!text->file.open(QIODevice::ReadOnly)) {
        *error = tr("The file %1 cannot be read: %2.").arg(name, text->file.errorString());
        return {};
    }
#ifdef Q_OS_UNIX
    // What was opened, not what the name pointed to a moment before.
    if (!sameFile(text->file.handle(), text->mappedSize, text->mappedTime)) {
        *error = tr("%1 is not a regular file.").arg(name);
        return {};
    }
#else
    text->mappedSize = text->file.size();
    text->mappedTime = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    if (text->mappedSize == 0) return text;
    const uchar* data = text->file.map(0, text->mappedSize);
    if (!data) {
        *error = tr("The file %1 cannot be read: %2.").arg(name, text->file.errorString());
        return {};
    }
    text->text =
        std::string_view(reinterpret_cast<const char*>(data), std::size_t(text->mappedSize));
    return text;
}

std::shared_ptr<GameText> GameText::fromBytes(QByteArray bytes) {
    std::shared_ptr<GameText> text(new GameText);
    text->bytes = std::move(bytes);
    text->text = std::string_view(text->bytes.constData(), std::size_t(text->bytes.size()));
    return text;
}

bool GameText::unchanged() const {
    if (!isFile()) return true;
#ifdef Q_OS_UNIX
    qint64 size = 0, time = 0;
    return sameFile(file.handle(), size, time) && size == mappedSize && time == mappedTime;
#else
    const QFileInfo info(file.fileName());
    return info.size() == mappedSize &&
           info.lastModified().toMSecsSinceEpoch() * 1000000 == mappedTime;
#endif
}

bool GameText::copy(std::size_t offset, std::size_t size, std::string& out) const {
    offset = std::min(offset, text.size());
    size = std::min(size, text.size() - offset);
    out.resize(size);
    char* const to = out.data();
    const char* const from = text.data() + offset;
    return read([to, from, size] { std::memcpy(to, from, size); });
}

void GameText::release([[maybe_unused]] std::size_t begin, [[maybe_unused]] std::size_t end) const {
#ifdef Q_OS_UNIX
    if (!isFile()) return;
    // Whole pages only; the mapping starts on a page.
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    begin = (begin + page - 1) / page * page;
    end = std::min(end, text.size()) / page * page;
    if (begin >= end) return;
    madvise(const_cast<char*>(text.data()) + begin, end - begin, MADV_DONTNEED);
#endif
}

namespace {

// What a walk makes resident ahead of it, and the most it looks at past a step.
constexpr std::size_t WalkAhead = std::size_t(4) << 20;
constexpr std::size_t WalkLook = std::size_t(64) << 10;

} // namespace

void GameText::Walk::to([[maybe_unused]] std::size_t offset) {
#ifdef Q_OS_UNIX
    if (!text->isFile()) return;
    if (offset >= passed && offset + WalkLook <= ready) return;
    if (offset > passed) text->release(passed, offset);
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    passed = offset / page * page;
    ready = std::min(text->size(), offset + WalkAhead);
#if defined(MADV_POPULATE_READ)
    // Fails harmlessly (no bus error) on a file cut short, and on kernels before 5.14.
    madvise(const_cast<char*>(text->text.data()) + passed, ready - passed, MADV_POPULATE_READ);
#endif
#endif
}

void GameText::Walk::end() {
    text->release(passed, ready);
    ready = passed = 0;
}

bool GameText::guarded(void (*look)(void*), void* context) {
#ifdef Q_OS_UNIX
    installHandler();
    sigjmp_buf jump;
    sigjmp_buf* const outer = guardJump;
    if (sigsetjmp(jump, 0) != 0) {
        guardJump = outer;
        return false;
    }
    guardJump = &jump;
    look(context);
    guardJump = outer;
#else
    look(context);
#endif
    return true;
}
