#include "runtime/memory_file.h"

#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>

namespace {

struct MemoryFile {
  std::mutex mutex;  // serialises the commands on this file
  Bytes data;
  std::size_t position = 0;
};

using FileHandle = std::shared_ptr<MemoryFile>;

// The table lock is held only to find, add or drop an entry; the work on a
// file happens under that file's own lock, so a large read in one thread
// does not hold up another thread's files. A file closed while another
// thread is inside a command on it lives on until that command returns.
struct FileTable {
  std::mutex mutex;
  std::unordered_map<FileNumber, FileHandle> open;
  FileNumber lastNumber = 0;
};

// Never destroyed: a worker thread may still be using the table while the
// process ends.
FileTable& Table() {
  static FileTable* const table = new FileTable;
  return *table;
}

FileHandle FindFile(FileNumber number) {
  FileTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.open.find(number);
  return found == table.open.end() ? nullptr : found->second;
}

// Makes room for `count` bytes at the position; false, with the file
// unchanged, when the memory cannot be had.
bool MakeRoom(MemoryFile& file, std::size_t count) {
  if (count > std::numeric_limits<std::size_t>::max() - file.position) return false;
  const std::size_t end = file.position + count;
  if (end <= file.data.size()) return true;
  try {
    file.data.resize(end);  // grows geometrically, so writing piece by piece stays linear
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

void PutBytes(MemoryFile& file, const void* bytes, std::size_t count) {
  if (count != 0) std::memcpy(file.data.data() + file.position, bytes, count);
  file.position += count;
}

void PutCount(MemoryFile& file, std::uint32_t count) {
  const std::uint8_t littleEndian[4] = {
      static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
      static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
  PutBytes(file, littleEndian, sizeof littleEndian);
}

std::uint32_t CountAt(const Bytes& data, std::size_t at) {
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 |
         static_cast<std::uint32_t>(data[at + 3]) << 24;
}

// Reads the stored elements into `elements` (already sized) without moving
// the position; gives the position after them, or nothing when the data ends
// early or memory runs out.
std::optional<std::size_t> ReadElements(const MemoryFile& file, std::vector<Bytes>& elements) {
  std::size_t at = file.position;
  const std::size_t size = file.data.size();
  try {
    for (Bytes& element : elements) {
      if (size - at < 4) return std::nullopt;
      const std::uint32_t count = CountAt(file.data, at);
      at += 4;
      if (size - at < count) return std::nullopt;
      const auto first = file.data.begin() + static_cast<std::ptrdiff_t>(at);
      element.assign(first, first + static_cast<std::ptrdiff_t>(count));
      at += count;
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return at;
}

}  // namespace

// 0 is never a file's number; it comes back only when no file could be opened.
FileNumber OpenMemoryFile() {
  FileHandle file;
  try {
    file = std::make_shared<MemoryFile>();
  } catch (const std::bad_alloc&) {
    return 0;
  }
  FileTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (table.lastNumber == std::numeric_limits<FileNumber>::max()) return 0;
  try {
    table.open.emplace(table.lastNumber + 1, std::move(file));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return ++table.lastNumber;
}

void CloseFile(FileNumber number) {
  FileHandle closed;  // released after the table lock, outside it
  FileTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.open.find(number);
  if (found == table.open.end()) return;
  closed = std::move(found->second);
  table.open.erase(found);
}

bool IsFileOpen(FileNumber number) { return FindFile(number) != nullptr; }

bool SeekToFileStart(FileNumber number) {
  const FileHandle file = FindFile(number);
  if (!file) return false;
  std::lock_guard<std::mutex> lock(file->mutex);
  file->position = 0;
  return true;
}

bool WriteData(FileNumber number, const std::vector<Bytes>& array) {
  const FileHandle file = FindFile(number);
  if (!file) return false;
  std::size_t total = 0;
  for (const Bytes& element : array) {
    const std::size_t stored = element.size() + 4;
    if (element.size() > std::numeric_limits<std::uint32_t>::max() || stored < element.size() ||
        stored > std::numeric_limits<std::size_t>::max() - total) {
      return false;
    }
    total += stored;
  }
  std::lock_guard<std::mutex> lock(file->mutex);
  // All the room is made first, so a failure leaves the file as it was.
  if (!MakeRoom(*file, total)) return false;
  for (const Bytes& element : array) {
    PutCount(*file, static_cast<std::uint32_t>(element.size()));
    PutBytes(*file, element.data(), element.size());
  }
  return true;
}

bool ReadData(FileNumber number, std::vector<Bytes>& array) {
  const FileHandle file = FindFile(number);
  if (!file) return false;
  // Read into a new array, so a failed read leaves the caller's array as it was.
  std::vector<Bytes> elements;
  try {
    elements.resize(array.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::lock_guard<std::mutex> lock(file->mutex);
  const std::optional<std::size_t> after = ReadElements(*file, elements);
  if (!after) return false;
  file->position = *after;
  array.swap(elements);
  return true;
}

bool WriteText(FileNumber number, const Text& text) {
  const FileHandle file = FindFile(number);
  if (!file) return false;
  std::lock_guard<std::mutex> lock(file->mutex);
  if (!MakeRoom(*file, text.size())) return false;
  PutBytes(*file, text.data(), text.size());
  return true;
}

bool IsEndOfFile(FileNumber number, bool stopAtZeroOr1A) {
  const FileHandle file = FindFile(number);
  if (!file) return true;
  std::lock_guard<std::mutex> lock(file->mutex);
  if (file->position >= file->data.size()) return true;
  const std::uint8_t next = file->data[file->position];
  return stopAtZeroOr1A && (next == 0 || next == 0x1A);
}

// A line ends at LF, at a zero byte, at 0x1A or at the end of the data, and
// a CR just before that end is dropped; the next line begins after the byte
// that ended it. A byte of 0x80 or above takes the next byte along as the
// second half of its character, but never a zero byte: a Text holds no zero,
// so the zero still ends the line.
Text ReadLine(FileNumber number) {
  const FileHandle file = FindFile(number);
  if (!file) return {};
  std::lock_guard<std::mutex> lock(file->mutex);
  const Bytes& data = file->data;
  const std::size_t begin = file->position;
  std::size_t i = begin;
  bool endsWithCr = false;
  while (i < data.size()) {
    const std::uint8_t b = data[i];
    if (b == '\n' || b == 0 || b == 0x1A) break;
    if (b >= 0x80 && i + 1 < data.size() && data[i + 1] != 0) {
      i += 2;
      endsWithCr = false;
    } else {
      endsWithCr = b == '\r';
      i += 1;
    }
  }
  if (begin >= data.size()) return {};
  const std::size_t end = endsWithCr ? i - 1 : i;
  Text line;
  try {
    line.assign(data.begin() + static_cast<std::ptrdiff_t>(begin),
                data.begin() + static_cast<std::ptrdiff_t>(end));
  } catch (const std::bad_alloc&) {
    return {};  // the position stays, so nothing of the file is lost
  }
  file->position = i < data.size() ? i + 1 : i;
  return line;
}
