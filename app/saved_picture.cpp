#include "app/saved_picture.h"

#include <windows.h>

#include <memory>

namespace {

struct HandleCloser {
  void operator()(void* handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

// Removes the temporary file unless it has taken the saved file's place.
struct TemporaryFile {
  Text name;
  bool moved = false;
  ~TemporaryFile() {
    if (!name.empty() && !moved) DeleteFileA(name.c_str());
  }
};

// The whole of the bytes, on the disk before the file is closed.
bool WriteWhole(const Text& fileName, const Bytes& bytes) {
  if (bytes.size() > MAXDWORD) return false;
  HANDLE opened = CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  FileHandle file(opened);
  DWORD written = 0;
  if (!bytes.empty() &&
      (!WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
       written != bytes.size())) {
    return false;
  }
  if (!FlushFileBuffers(file.get())) return false;
  return CloseHandle(file.release()) != FALSE;
}

}  // namespace

bool SavePictureFile(const Text& directory, const Text& name, const Bytes& bytes) {
  char temporaryName[MAX_PATH] = {};
  // Creates an empty file of a name no other file has.
  if (GetTempFileNameA(directory.c_str(), "sgn", 0, temporaryName) == 0) return false;
  TemporaryFile temporary{temporaryName};
  if (!WriteWhole(temporary.name, bytes)) return false;
  const Text target = directory + "\\" + name;
  temporary.moved = MoveFileExA(temporary.name.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  return temporary.moved;
}
