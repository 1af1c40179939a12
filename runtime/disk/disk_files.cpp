#include "runtime/disk/disk_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "runtime/scoped.h"

namespace {

// Where the directory part of a path ends: its last backslash (or slash)
// that is a character of its own, as the second byte of a double-byte
// character may have the same value; npos when there is none.
std::size_t LastSeparator(const Text& path) {
  std::size_t cut = Text::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' || path[i] == '/') cut = i;
    else if (IsDBCSLeadByte(BYTE(path[i])) && i + 1 < path.size()) ++i;
  }
  return cut;
}

// Removes the temporary file unless it has taken the target's place.
struct TemporaryFile {
  Text name;
  bool moved = false;
  ~TemporaryFile() {
    if (!moved) DeleteFileA(name.c_str());
  }
};

// Writes the whole of the bytes at the file's position.
bool WriteAll(HANDLE file, const Bytes& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - at, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + at, chunk, &written, nullptr) || written != chunk)
      return false;
    at += written;
  }
  return true;
}

// Makes the file this long, its position at the end.
bool SetLength(HANDLE file, std::uint64_t length) {
  LARGE_INTEGER at;
  at.QuadPart = LONGLONG(length);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

bool MoveToStart(HANDLE file) {
  const LARGE_INTEGER start = {};
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) != FALSE;
}

// On the disk before the file is closed.
bool FlushAndClose(ScopedHandle& file) {
  return FlushFileBuffers(file.Get()) && CloseHandle(file.Release());
}

// The whole of the bytes in a new file.
bool WriteWhole(const Text& fileName, const Bytes& bytes) {
  HANDLE opened = CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  ScopedHandle file(opened);
  return WriteAll(file.Get(), bytes) && FlushAndClose(file);
}

// The file's whole contents, read from its start; false when they cannot be
// had, memory for them included.
bool ReadAll(HANDLE file, Bytes* contents) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || std::uint64_t(size.QuadPart) > SIZE_MAX || !MoveToStart(file))
    return false;
  try {
    contents->resize(std::size_t(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t at = 0; at < contents->size();) {
    const DWORD chunk = DWORD(std::min<std::size_t>(contents->size() - at, 1u << 30));
    DWORD read = 0;
    if (!ReadFile(file, contents->data() + at, chunk, &read, nullptr) || read != chunk)
      return false;
    at += read;
  }
  return true;
}

// The file holds exactly the bytes, on the disk.
bool Rewrite(HANDLE file, const Bytes& bytes) {
  return MoveToStart(file) && WriteAll(file, bytes) && SetLength(file, bytes.size()) &&
         FlushFileBuffers(file);
}

// The bytes over the existing file's own contents, which then end where
// they end. The length is set first, so that where it cannot be, nothing
// has changed: a file cannot be made shorter while another program has it
// mapped (ERROR_USER_MAPPED_FILE), and a longer file takes its room before
// a byte has changed. On a later failure the old bytes, kept for this, are
// written back; only a disk failing midway leaves the file otherwise (or,
// under Wine, a mapped file that had grown: it cannot be cut back while
// mapped).
bool WriteInPlace(const Text& fileName, const Bytes& bytes) {
  // Reading too, to keep the old bytes: a holder that lets the file be
  // written but not read keeps it as it is.
  HANDLE opened = CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  ScopedHandle file(opened);
  Bytes old;
  if (!ReadAll(file.Get(), &old) || !SetLength(file.Get(), bytes.size())) return false;
  if (Rewrite(file.Get(), bytes)) return true;
  Rewrite(file.Get(), old);
  return false;
}

}  // namespace

Text GetProgramDirectory() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return Text();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t cut = LastSeparator(path);
  return cut == Text::npos ? Text() : path.substr(0, cut);
}

bool WriteBytesToFile(const Text& fileName, const Bytes& bytes) {
  const std::size_t cut = LastSeparator(fileName);
  const Text directory = cut == Text::npos ? Text(".") : fileName.substr(0, cut);
  char temporaryName[MAX_PATH] = {};
  // Creates an empty file of a name no other file has.
  if (GetTempFileNameA(directory.c_str(), "sgn", 0, temporaryName) == 0) return false;
  TemporaryFile temporary{temporaryName};
  if (!WriteWhole(temporary.name, bytes)) return false;
  temporary.moved = MoveFileExA(temporary.name.c_str(), fileName.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  // The move fails while another program holds the file open without
  // letting it be deleted, as a picture viewer may; when it lets the file
  // be written, the bytes go into the file itself.
  return temporary.moved || WriteInPlace(fileName, bytes);
}
