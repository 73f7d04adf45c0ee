// Prints the version information of an executable the way Explorer's Properties > Details and inventory
// tools read it (GetFileVersionInfoW), one "name=value" line each.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

// Takes exactly one executable path and exits 2 otherwise, 1 when no version information can be
// had, and 0 when it was read, even if no name printed.
int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  DWORD ignored = 0;
  // A size of 0 means the file has no version resource or could not be read, and GetLastError
  // tells which.
  const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  if (size == 0) {
    std::printf("no version information (error %lu)\n", GetLastError());
    return 1;
  }
  std::vector<char> data(size);
  if (!GetFileVersionInfoW(argv[1], 0, size, data.data())) {
    std::printf("version information not read (error %lu)\n", GetLastError());
    return 1;
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr) {
    // Each 32-bit half holds two 16-bit parts, high word first, so 0x00010002 and 0x00030004 print
    // as 1.2.3.4.
    std::printf("FixedFileVersion=%u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwFileVersionMS)},
                unsigned{LOWORD(fixed->dwFileVersionMS)}, unsigned{HIWORD(fixed->dwFileVersionLS)},
                unsigned{LOWORD(fixed->dwFileVersionLS)});
  }
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion", L"ProductName", L"FileDescription",
                              L"LegalCopyright", L"OriginalFilename", L"CompanyName"}) {
    // The strings are looked up only in the block for language 0409 and code page 04B0, so a
    // resource whose strings sit under another block prints none of them.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* value = nullptr;
    // A string missing from the block is skipped without a line.
    if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) &&
        value != nullptr) {
      std::printf("%ls=%ls\n", name, value);
    }
  }
  return 0;
}
