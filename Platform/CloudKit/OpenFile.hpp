#pragma once

#include "Platform/CloudKit/ChangeBatch.hpp"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

namespace CloudKit {

// A file of the folder held open for reading parts of it where they lie: a batch's texts, or a large
// snapshot a part at a time.
class OpenFile {
public:
    // Opens only a regular file, without waiting (see FileIO::openRegularFile).
    explicit OpenFile(const std::string& path);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // Nothing when the file could not be opened or is no regular file.
    std::optional<ChangeBatch::FileStamp> stamp() const;
    // Nothing when there is no such file.
    static std::optional<ChangeBatch::FileStamp> stampOf(const std::string& path);
    // The same for a file open elsewhere: one just written, as it was put in place.
    static std::optional<ChangeBatch::FileStamp> stampOf(int descriptor);
    // Why it could not be opened: what is no regular file (a FIFO, a device, a folder) is no batch.
    bool isIrregular() const { return m_error == EINVAL; }
    // Fills `into` from `offset`; false when the file ends before the range does.
    bool read(std::uint64_t offset, std::string& into) const;

private:
    int m_descriptor;
    int m_error = 0;
};

} // namespace CloudKit
