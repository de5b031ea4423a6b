/*
 * Measures the loading of one language file of about 10 MB held in memory and reports the result
 * as bytes per second.
 */
#include <benchmark/benchmark.h>

#include "i18n/language_files.h"

namespace {

// About 10 MB of translation lines with non-ASCII text and CR LF line ends.
const std::string& TenMegabyteFile() {
  // Built once on first use and shared by every ReadAll call and by the byte count.
  static const std::string file = [] {
    std::string text = "\xEF\xBB\xBF// generated\r\n";
    // The loop ends once the size reaches 10,000,000, so the text ends a little past that, on a
    // whole line.
    for (int i = 0; text.size() < 10 * 1000 * 1000; ++i) {
      const std::string n = std::to_string(i);
      text += "{Text number " + n + "}\xC3\x9C" "bersetzung Nummer " + n + " \xE2\x82\xAC\r\n";
    }
    return text;
  }();
  return file;
}

// Serves the one file from memory, so the figure is the decoding and splitting.
class MemoryFs : public LanguageFileSystem {
 public:
  bool FolderExists(const std::string&) override { return true; }
  bool FileExists(const std::string&) override { return true; }
  std::vector<std::string> List(const std::string&, const std::string&) override { return {"Big.lang.txt"}; }
  std::optional<std::string> ReadAll(const std::string&) override { return TenMegabyteFile(); }
  uint16_t UserUiLanguage() override { return 1033; }
  std::string AnsiToUtf8(std::string_view bytes) override { return std::string(bytes); }
};

void BM_LoadTenMegabyteLanguageFile(benchmark::State& bench) {
  MemoryFs fs;
  for (auto _ : bench) {
    // A fresh state each round, so lines from earlier rounds do not pile up.
    LanguageState state;
    LoadLanguageFile("Big.lang.txt", "C:\\Apps\\", fs, state);
    benchmark::DoNotOptimize(state.LanguageLines.data());
  }
  // Each iteration counts the whole file once.
  bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(TenMegabyteFile().size()));
}
BENCHMARK(BM_LoadTenMegabyteLanguageFile)->Unit(benchmark::kMillisecond);

}  // namespace
