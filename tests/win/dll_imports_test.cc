// The DLLs that pressglow.exe imports statically. Windows looks for such a DLL
// beside the program first unless it is a KnownDLL, so a DLL dropped into a
// Downloads folder would run inside the program. Every other DLL is loaded
// at run time from the system folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "win_test_support.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The PE file as bytes, with bounds-checked reads of headers and names.
class PeFile {
 public:
  explicit PeFile(std::string bytes) : bytes_(std::move(bytes)) {}

  template <typename T>
  bool Read(size_t offset, T& out) const {
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes_.data() + offset, sizeof(T));
    return true;
  }

  // The names of the DLLs in the import directory (directory = IMAGE_DIRECTORY_ENTRY_IMPORT) or the
  // delay-load directory; error is set when the file is not a 64-bit PE image that reads cleanly.
  std::vector<std::string> ImportedDlls(int directory, std::string& error) const {
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS64 nt{};
    if (!Read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || !Read(dos.e_lfanew, nt) ||
        nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
      error = "not a 64-bit PE image";
      return {};
    }
    sections_.clear();
    const size_t sections = static_cast<size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                            nt.FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER s{};
      if (!Read(sections + i * sizeof s, s)) {
        error = "section table cut short";
        return {};
      }
      sections_.push_back(s);
    }
    std::vector<std::string> names;
    const IMAGE_DATA_DIRECTORY dir = nt.OptionalHeader.DataDirectory[directory];
    if (dir.VirtualAddress == 0) return names;
    // Both directories are arrays of descriptors that end with an all-zero one; the
    // DLL name's RVA is at Name (import) or DllNameRVA (delay load).
    const bool delay = directory == IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT;
    const size_t entrySize = delay ? sizeof(IMAGE_DELAYLOAD_DESCRIPTOR) : sizeof(IMAGE_IMPORT_DESCRIPTOR);
    for (size_t at = Offset(dir.VirtualAddress);; at += entrySize) {
      DWORD nameRva = 0;
      if (delay) {
        IMAGE_DELAYLOAD_DESCRIPTOR d{};
        if (!Read(at, d)) break;
        nameRva = d.DllNameRVA;
      } else {
        IMAGE_IMPORT_DESCRIPTOR d{};
        if (!Read(at, d)) break;
        nameRva = d.Name;
      }
      if (nameRva == 0) return names;
      const size_t name = Offset(nameRva);
      if (name >= bytes_.size()) break;
      names.emplace_back(bytes_.c_str() + name);
    }
    error = "import directory cut short";
    return names;
  }

 private:
  // File offset of an RVA, through the section that holds it; past the end when none does.
  size_t Offset(DWORD rva) const {
    for (const IMAGE_SECTION_HEADER& s : sections_) {
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + std::max(s.Misc.VirtualSize, s.SizeOfRawData)) {
        return static_cast<size_t>(rva - s.VirtualAddress) + s.PointerToRawData;
      }
    }
    return bytes_.size();
  }

  std::string bytes_;
  mutable std::vector<IMAGE_SECTION_HEADER> sections_;
};

// Windows 10's KnownDLLs, ntdll (always loaded first), and comctl32, which the manifest binds
// side-by-side to version 6 from the system's assembly store.
const std::set<std::string> kAllowed = {
    "advapi32.dll", "clbcatq.dll",  "combase.dll", "comctl32.dll", "comdlg32.dll", "coml2.dll",   "gdi32.dll",
    "gdiplus.dll",  "imagehlp.dll", "imm32.dll",   "kernel32.dll", "msctf.dll",    "msvcrt.dll",  "normaliz.dll",
    "nsi.dll",      "ntdll.dll",    "ole32.dll",   "oleaut32.dll", "psapi.dll",    "rpcrt4.dll",  "sechost.dll",
    "setupapi.dll", "shcore.dll",   "shell32.dll", "shlwapi.dll",  "user32.dll",   "wldap32.dll", "ws2_32.dll"};

TEST(DllImportsTest, ProgramImportsOnlyKnownDlls) {
  const std::string bytes = ReadBytes(BuildFolder() + "\\pressglow.exe");
  ASSERT_FALSE(bytes.empty()) << "pressglow.exe is not beside the tests";
  const PeFile program(bytes);

  std::string error;
  const std::vector<std::string> imported = program.ImportedDlls(IMAGE_DIRECTORY_ENTRY_IMPORT, error);
  ASSERT_EQ(error, "");
  // A parser that finds nothing would pass every program.
  ASSERT_TRUE(std::any_of(imported.begin(), imported.end(),
                          [](const std::string& dll) { return Lower(dll) == "kernel32.dll"; }));
  for (const std::string& dll : imported) EXPECT_TRUE(kAllowed.count(Lower(dll))) << "imports " << dll;

  // Delay-loaded DLLs are found along the same search path.
  const std::vector<std::string> delayed = program.ImportedDlls(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT, error);
  ASSERT_EQ(error, "");
  for (const std::string& dll : delayed) EXPECT_TRUE(kAllowed.count(Lower(dll))) << "delay-loads " << dll;
}

}  // namespace
