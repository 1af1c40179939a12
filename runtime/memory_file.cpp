#include "runtime/memory_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

// An element written by move with at least this many bytes stays the block
// it came in, as a piece of the file; a smaller one is copied, which costs
// less than a piece of its own.
constexpr std::size_t kTakeOverFrom = 64 * 1024;

struct MemoryFile {
  std::mutex mutex;  // serialises the commands on this file
  // The file's bytes are its pieces one after the other. Most files are one
  // piece; large elements written by move are pieces of their own.
  std::vector<Bytes> pieces;
  std::size_t size = 0;  // of all pieces together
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

// Drops the file from the table and gives it to the caller, who holds its
// last reference unless another thread is inside a command on it.
FileHandle TakeFile(FileNumber number) {
  FileTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.open.find(number);
  if (found == table.open.end()) return nullptr;
  FileHandle file = std::move(found->second);
  table.open.erase(found);
  return file;
}

// Where the byte at `at` lies: its piece and the offset in it; at the end of
// the file, the piece index is the number of pieces.
struct Place {
  std::size_t piece;
  std::size_t offset;
};

Place Locate(const MemoryFile& file, std::size_t at) {
  std::size_t piece = 0;
  while (piece < file.pieces.size() && at >= file.pieces[piece].size()) {
    at -= file.pieces[piece].size();
    ++piece;
  }
  return {piece, at};
}

// Calls `use(bytes, count)` for the file's bytes from `at` on, `count` in
// all, one stretch per piece; the file must hold them.
template <typename Use>
void ForEachStretch(MemoryFile& file, std::size_t at, std::size_t count, Use use) {
  for (Place place = Locate(file, at); count != 0; ++place.piece, place.offset = 0) {
    Bytes& piece = file.pieces[place.piece];
    const std::size_t n = std::min(count, piece.size() - place.offset);
    use(piece.data() + place.offset, n);
    count -= n;
  }
}

// The bytes one array of Bytes takes in the stored form; nothing when an
// element is too large for its 32-bit count or the total overflows.
std::optional<std::size_t> StoredSize(const std::vector<Bytes>& array) {
  std::size_t total = 0;
  for (const Bytes& element : array) {
    const std::size_t stored = element.size() + 4;
    if (element.size() > std::numeric_limits<std::uint32_t>::max() || stored < element.size() ||
        stored > std::numeric_limits<std::size_t>::max() - total) {
      return std::nullopt;
    }
    total += stored;
  }
  return total;
}

// Makes room for `count` bytes at the position, so that PutBytes cannot
// fail; false, with the file unchanged, when the memory cannot be had. The
// last piece grows to take the bytes beyond the end; it grows geometrically,
// so writing piece by piece stays linear, and without zero-filling.
bool MakeRoom(MemoryFile& file, std::size_t count) {
  if (count > std::numeric_limits<std::size_t>::max() - file.position) return false;
  const std::size_t end = file.position + count;
  if (end <= file.size) return true;
  const std::size_t growth = end - file.size;
  try {
    if (file.pieces.empty()) file.pieces.emplace_back();
    Bytes& last = file.pieces.back();
    if (last.capacity() - last.size() < growth) {
      if (growth > last.max_size() - last.size()) return false;
      const std::size_t doubled = std::min(last.max_size() / 2, last.capacity()) * 2;
      last.reserve(std::max(last.size() + growth, doubled));
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Writes `count` bytes at the position, over the bytes there and on past the
// end; MakeRoom has made room for them.
void PutBytes(MemoryFile& file, const void* bytes, std::size_t count) {
  const auto* from = static_cast<const std::uint8_t*>(bytes);
  const std::size_t over = std::min(count, file.size - std::min(file.size, file.position));
  ForEachStretch(file, file.position, over, [&](std::uint8_t* to, std::size_t n) {
    std::memcpy(to, from, n);
    from += n;
  });
  if (count > over) file.pieces.back().insert(file.pieces.back().end(), from, from + count - over);
  file.position += count;
  file.size = std::max(file.size, file.position);
}

// An element's byte count as stored: 32 bits, little-endian.
std::array<std::uint8_t, 4> StoredCount(std::uint32_t count) {
  return {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
          static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
}

void PutCount(MemoryFile& file, std::uint32_t count) {
  const std::array<std::uint8_t, 4> stored = StoredCount(count);
  PutBytes(file, stored.data(), stored.size());
}

void PutArray(MemoryFile& file, const std::vector<Bytes>& array) {
  for (const Bytes& element : array) {
    PutCount(file, static_cast<std::uint32_t>(element.size()));
    PutBytes(file, element.data(), element.size());
  }
}

std::uint32_t CountAt(MemoryFile& file, std::size_t at) {
  std::uint8_t bytes[4];
  std::uint8_t* to = bytes;
  ForEachStretch(file, at, 4, [&](const std::uint8_t* from, std::size_t n) {
    std::memcpy(to, from, n);
    to += n;
  });
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Writes the array when it reaches the end of the file, so that nothing
// after it needs keeping: the file is cut at the position and the array's
// pieces follow, its large elements moved in as they are. False, with the
// file and the array unchanged, when memory runs out.
bool PutArrayAtEnd(MemoryFile& file, std::vector<Bytes>& array, std::size_t total) {
  std::vector<Bytes> incoming;  // the new pieces; empty where a large element goes
  const Place cut = Locate(file, file.position);
  try {
    Bytes copied;
    for (const Bytes& element : array) {
      const std::array<std::uint8_t, 4> count =
          StoredCount(static_cast<std::uint32_t>(element.size()));
      copied.insert(copied.end(), count.begin(), count.end());
      if (element.size() < kTakeOverFrom) {
        copied.insert(copied.end(), element.begin(), element.end());
        continue;
      }
      incoming.push_back(std::move(copied));
      copied = Bytes();
      incoming.emplace_back();
    }
    if (!copied.empty()) incoming.push_back(std::move(copied));
    file.pieces.reserve(cut.piece + 1 + incoming.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Nothing below can fail.
  std::size_t next = 0;
  for (Bytes& element : array) {
    if (element.size() < kTakeOverFrom) continue;
    while (!incoming[next].empty()) ++next;
    incoming[next++] = std::move(element);
  }
  if (cut.piece < file.pieces.size()) {
    file.pieces[cut.piece].resize(cut.offset);
    const std::size_t kept = cut.piece + (cut.offset != 0 ? 1 : 0);
    file.pieces.erase(file.pieces.begin() + static_cast<std::ptrdiff_t>(kept), file.pieces.end());
  }
  file.pieces.insert(file.pieces.end(), std::make_move_iterator(incoming.begin()),
                     std::make_move_iterator(incoming.end()));
  file.position += total;
  file.size = file.position;
  return true;
}

// Reads the stored elements from the position into `elements` (already
// sized) without moving the position; gives the position after them, or
// nothing when the data ends early or memory runs out. With `takePieces`, an
// element that is a whole piece is moved out instead of copied, which leaves
// the file's pieces unusable: only for a file that is being closed.
std::optional<std::size_t> ReadElements(MemoryFile& file, std::vector<Bytes>& elements,
                                        bool takePieces) {
  std::size_t at = file.position;
  std::vector<std::pair<Bytes*, Bytes*>> taken;  // element, piece
  try {
    for (Bytes& element : elements) {
      if (file.size - at < 4) return std::nullopt;
      const std::uint32_t count = CountAt(file, at);
      at += 4;
      if (file.size - at < count) return std::nullopt;
      const Place place = Locate(file, at);
      if (takePieces && count != 0 && place.offset == 0 &&
          file.pieces[place.piece].size() == count) {
        taken.emplace_back(&element, &file.pieces[place.piece]);
      } else {
        element.clear();
        element.reserve(count);
        ForEachStretch(file, at, count, [&](const std::uint8_t* from, std::size_t n) {
          element.insert(element.end(), from, from + n);
        });
      }
      at += count;
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  for (const auto& [element, piece] : taken) *element = std::move(*piece);
  return at;
}

// ReadData's work: reads into a new array, so a failed read leaves the
// caller's array as it was, and moves the position past what was read. With
// `closing`, elements may be taken out of the file, which is left empty for
// any command that found it before it was closed.
bool ReadArray(MemoryFile& file, std::vector<Bytes>& array, bool closing) {
  std::vector<Bytes> elements;
  try {
    elements.resize(array.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::lock_guard<std::mutex> lock(file.mutex);
  const std::optional<std::size_t> after = ReadElements(file, elements, closing);
  if (closing) {
    file.pieces.clear();
    file.size = 0;
    file.position = 0;
  } else if (after) {
    file.position = *after;
  }
  if (!after) return false;
  array.swap(elements);
  return true;
}

// The file's bytes as one piece, joined when there are several; null when
// the memory for that cannot be had.
const Bytes* Joined(MemoryFile& file) {
  if (file.pieces.size() == 1) return &file.pieces.front();
  try {
    if (file.pieces.empty()) {
      file.pieces.emplace_back();
      return &file.pieces.front();
    }
    Bytes all;
    all.reserve(file.size);
    for (const Bytes& piece : file.pieces) all.insert(all.end(), piece.begin(), piece.end());
    file.pieces.clear();
    file.pieces.push_back(std::move(all));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &file.pieces.front();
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

void CloseFile(FileNumber number) { TakeFile(number); }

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
  const std::optional<std::size_t> total = StoredSize(array);
  if (!total) return false;
  std::lock_guard<std::mutex> lock(file->mutex);
  // All the room is made first, so a failure leaves the file as it was.
  if (!MakeRoom(*file, *total)) return false;
  PutArray(*file, array);
  return true;
}

bool WriteData(FileNumber number, std::vector<Bytes>&& array) {
  const FileHandle file = FindFile(number);
  if (!file) return false;
  const std::optional<std::size_t> total = StoredSize(array);
  if (!total) return false;
  std::lock_guard<std::mutex> lock(file->mutex);
  if (*total >= file->size - std::min(file->size, file->position)) {
    return PutArrayAtEnd(*file, array, *total);
  }
  // Bytes of the file lie beyond the array: it is copied over them in place.
  if (!MakeRoom(*file, *total)) return false;
  PutArray(*file, array);
  return true;
}

bool ReadData(FileNumber number, std::vector<Bytes>& array) {
  const FileHandle file = FindFile(number);
  return file && ReadArray(*file, array, false);
}

bool ReadDataAndClose(FileNumber number, std::vector<Bytes>& array) {
  const FileHandle file = TakeFile(number);
  return file && ReadArray(*file, array, true);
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
  if (file->position >= file->size) return true;
  const Place place = Locate(*file, file->position);
  const std::uint8_t next = file->pieces[place.piece][place.offset];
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
  const Bytes* joined = Joined(*file);
  if (!joined) return {};
  const Bytes& data = *joined;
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
