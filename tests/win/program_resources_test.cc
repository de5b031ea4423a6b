// What the build embeds in pressglow.exe besides the version: manifest and icon.
#include <gtest/gtest.h>

#include <string>

#include "win_test_support.h"

namespace {

struct LoadedImage {
  // Loads the built program only as data and as an image resource, so none of its code runs;
  // module stays null when the file cannot be loaded, and each test stops at its ASSERT.
  explicit LoadedImage(const std::string& path)
      : module(LoadLibraryExW(Widen(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~LoadedImage() {
    // Guarded because a failed load leaves module null.
    if (module) FreeLibrary(module);
  }
  // Returns the raw resource bytes, or an empty string when the name or type is absent, so every
  // later search in it fails and prints the missing piece.
  std::string Resource(LPCWSTR name, LPCWSTR type) const {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    const void* data = LockResource(LoadResource(module, found));
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
  }
  HMODULE module;
};

TEST(ProgramResourcesTest, ManifestDeclaresDpiAwarenessCommonControlsAndNoElevation) {
  LoadedImage program(BuildFolder() + "\\pressglow.exe");
  ASSERT_TRUE(program.module);
  // Id 1 of type 24 is the manifest Windows reads when the process starts (RT_MANIFEST,
  // CREATEPROCESS_MANIFEST_RESOURCE_ID).
  const std::string manifest = program.Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  for (const char* needed : {"PerMonitorV2, PerMonitor", "true/pm", "Microsoft.Windows.Common-Controls",
                             "version=\"6.0.0.0\"", "level=\"asInvoker\"",
                             "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {  // Windows 10
    EXPECT_NE(manifest.find(needed), std::string::npos) << needed;
  }
}

TEST(ProgramResourcesTest, IconHoldsEverySizeIn32Bits) {
  LoadedImage program(BuildFolder() + "\\pressglow.exe");
  ASSERT_TRUE(program.module);
  // The icon group lists its images: a 6-byte header, then 14-byte entries.
  const std::string group = program.Resource(L"MAINICON", MAKEINTRESOURCEW(14));
  ASSERT_GE(group.size(), 6u);
  // The image count is the little-endian word in bytes 4 and 5 of the header.
  const int count = static_cast<unsigned char>(group[4]) | (static_cast<unsigned char>(group[5]) << 8);
  std::string sizes;
  for (int i = 0; i < count; ++i) {
    const unsigned char* entry = reinterpret_cast<const unsigned char*>(group.data()) + 6 + 14 * i;
    // Byte 0 of an entry is the width, where 0 stands for 256; bytes 6 and 7 hold the bit count.
    const int size = entry[0] == 0 ? 256 : entry[0];
    const int bits = entry[6] | (entry[7] << 8);
    // An 8-bit 48-pixel image would add "48(not 32-bit) ", so a failing comparison names the image
    // that is off.
    sizes += std::to_string(size) + (bits == 32 ? " " : "(not 32-bit) ");
  }
  EXPECT_EQ(sizes, "16 24 32 48 64 72 96 128 ");
}

}  // namespace
