#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

// The bytes of a game file or of pasted text. A file is mapped, not read into memory: its pages
// come in as the index and the list look at them, and the index lets go of those it has passed.
//
// A mapped file that another program truncates would end Quorvel with a bus error where a page
// beyond the new end is looked at. Every look at the mapping therefore goes through read() or
// copy(), which turn that fault into a false answer; unchanged() tells a file that was
// rewritten in place, before a game is read from it.
class GameText {
    Q_DECLARE_TR_FUNCTIONS(GameText)

public:
    // The file mapped, or null with the reason in `error` (missing, a folder, not a regular
    // file, unreadable).
    static std::shared_ptr<GameText> map(const QString& path, QString* error);
    static std::shared_ptr<GameText> fromBytes(QByteArray bytes);

    ~GameText();
    GameText(const GameText&) = delete;
    GameText& operator=(const GameText&) = delete;

    std::string_view view() const { return text; }
    std::size_t size() const { return text.size(); }
    bool isFile() const { return file.isOpen(); }

    // False once the file's size or modification time differ from when it was mapped.
    bool unchanged() const;

    // Runs `look` over the text; false when the file shrank under it, and `look` is then left
    // where it was. `look` and what it calls must own nothing that needs destroying (no
    // strings, no containers that grow): they are left without unwinding. Write into memory
    // that was made ready beforehand.
    template <class F> bool read(F&& look) const {
        using Look = std::remove_reference_t<F>;
        return guarded([](void* context) { (*static_cast<Look*>(context))(); },
                       const_cast<void*>(static_cast<const void*>(&look)));
    }
    // `size` bytes from `offset` into `out`, replacing what it held; false as read() is.
    bool copy(std::size_t offset, std::size_t size, std::string& out) const;

    // The pages of [begin, end) are let go of: looked at again, they come back from the file.
    // Keeps the memory a long pass over a large file takes to the pages it is looking at.
    void release(std::size_t begin, std::size_t end) const;

    // A pass over the text in the order of its bytes. Before each look it makes the next few
    // megabytes resident in one call, rather than a page fault at a time, and lets go of the
    // pages passed, so that a pass over a gigabyte holds a few megabytes. Owns nothing: it may
    // run under read().
    class Walk {
    public:
        explicit Walk(const GameText& text) : text(&text) {}
        // About to look at bytes from `offset` on (up to 64 KiB of them).
        void to(std::size_t offset);
        // Lets go of what is still resident.
        void end();

    private:
        const GameText* text;
        std::size_t ready = 0;  // resident from `passed` up to here
        std::size_t passed = 0; // let go of before here
    };

private:
    GameText() = default;
    static bool guarded(void (*look)(void*), void* context);

    QFile file;
    QByteArray bytes;
    std::string_view text;
    qint64 mappedSize = 0;
    qint64 mappedTime = 0; // nanoseconds
};
