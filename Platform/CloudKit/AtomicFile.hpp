#pragma once

#include "Platform/Foundation/Data.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace CloudKit::AtomicFile {

struct Options {
    // Takes a shared lock on the file before it becomes visible, and keeps it open (and locked).
    bool keepLocked = false;
};

// Writes a hidden temporary file beside `path` in pieces, flushes it, renames it into place and flushes
// the folder, so that `path` is either absent or whole. Answers the open descriptor when asked to keep
// the file locked, else -1. Throws the file system's NSError; the temporary file is then removed.
int write(const std::string& path, const std::vector<std::string_view>& pieces, Options options = {});
int write(const std::string& path, const Foundation::Data& data, Options options = {});

// The same for a file whose text is made as it is written: one too large to hold is never put together
// in memory. Until `commit`, nothing is at `path`; a writer let go of before removes its temporary file.
class Writer {
public:
    // Throws the file system's NSError.
    explicit Writer(std::string path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Each throws the file system's NSError; the file is then left unfinished, and goes with the writer.
    void append(std::string_view text);
    // Writes over text appended before: a head that depends on what follows is written last.
    void writeAt(std::uint64_t offset, std::string_view text);
    std::uint64_t size() const { return m_size; }
    // Flushes the file and renames it into place. Answers as `write` does.
    int commit(Options options = {});
    // The file's, open until the writer goes (unless handed over, kept locked): what was written can be
    // looked at after the rename.
    int descriptor() const { return m_descriptor; }

private:
    std::string m_path;
    std::string m_temporary;
    int m_descriptor = -1;
    std::uint64_t m_size = 0;
    bool m_committed = false;
    bool m_handedOver = false;
};

// Test hook, process-wide: called after every piece written, after the flush and after the rename, so
// that a test can stop a writer at any of those points.
void setProgressObserver(std::function<void()> observer);

} // namespace CloudKit::AtomicFile
