// Hostile pictures against a legitimate one at the size limit, in one run:
// the decode time and the peak memory of each, as ratios to those of an
// 8192 x 8192 baseline JPEG. The hostile files are small crafted ones of each
// kind that used to cost far more than their size; two more fill the work
// budget with the costliest work a file can ask for, to show what the worst
// accepted file costs. Two legitimate progressive files at the largest size
// their scans allow show what those cost.
//
// Each decode runs in a child process of its own (this program again), so
// that its peak memory is its own: the peak resident set during the decode
// above what the process held before it (natively VmHWM after resetting it,
// under Wine the peak working set). Rounds are interleaved, each starting
// with another file; the figures are medians, with the best time beside.
//
// Natively, from a build without sanitizers (configured as the README says):
//   build/native-release/bench/picture_budget_bench [rounds]
// Under Wine:
//   source scripts/wine-env.sh && wine_session_start build
//   scripts/wine-exec build/x86_64/bench/picture_budget_bench.exe; wine_session_stop
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/median.h"
#include "bench/photo_like_jpeg.h"
#include "runtime/picture/picture.h"
#include "tests/portable/picture_fixtures.h"

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
#endif

using namespace fixtures;

namespace {

struct Case {
  const char* name;
  std::function<Bytes()> make;
};

// The first case is the legitimate picture the others are measured against.
std::vector<Case> Cases() {
  return {
      {"legitimate: 8192x8192 baseline JPEG", [] { return PhotoLikeJpeg(8192, 8192); }},
      {"JPEG grey 8192x8192, 1000 refinement scans", [] { return RefinementScans(8192, 8192, 1000); }},
      {"JPEG grey 8192x8192, 1001 refinement scans", [] { return RefinementScans(8192, 8192, 1001); }},
      {"JPEG 2048x2048, 1000 refinement scans", [] { return RefinementScans(2048, 2048, 1000); }},
      {"JPEG CMYK 8192x8192, AC scans only",
       [] {
         Bytes out = JpegHeader(true, 8192, 8192, {0x11, 0x11, 0x11, 0x11});
         for (int c = 1; c <= 4; ++c) out = out + JpegScan({c}, 1, 63, 0, 0, {});
         return out + kJpegEnd;
       }},
      {"GIF 8192x8192 screen, 1x1 frame restoring",
       [] { return UniformGif(8192, 8192, {{0, 0, 1, 1, 1, DISPOSE_PREVIOUS}}); }},
      {"GIF 1x1 screen, 20 frames 8192x8191 off it",
       [] { return UniformGif(1, 1, std::vector<UniformGifFrame>(20, {1, 1, 8192, 8191})); }},
      {"GIF 1024x1024 screen, 80 frames of 1x1",
       [] { return UniformGif(1024, 1024, std::vector<UniformGifFrame>(80, {0, 0, 1, 1})); }},
      {"GIF 100,000 frames of 1x1",
       [] { return UniformGif(1, 1, std::vector<UniformGifFrame>(100000, {0, 0, 1, 1})); }},
      {"BMP RLE8 8192x8192, no data",
       [] { return BmpFile(InfoHeader(8192, 8192, 8, 1, 2) + PaletteEntries({0, 0xFFFFFF}), {}); }},
      {"PCX 8192x8192, no data", [] { return PcxHeader(8192, 8192, 8, 3, 8192) + Bytes{0xC1, 7}; }},
      // Legitimate progressive files as large as their scans let them be.
      {"progressive 4:2:0 5792x5792 photo", [] { return PhotoLikeJpeg(5792, 5792, 2, 2, true); }},
      {"progressive 4:4:4 4728x4728 photo", [] { return PhotoLikeJpeg(4728, 4728, 1, 1, true); }},
      // The costliest work per byte that fits the budget.
      {"budget: JPEG 2048x2048, 90 refinement scans", [] { return RefinementScans(2048, 2048, 90); }},
      {"budget: GIF 1x1 screen, 8192x5800 frames off it",
       [] { return UniformGif(1, 1, std::vector<UniformGifFrame>(20, {1, 1, 8192, 5800})); }},
  };
}

std::string FilePath(const std::string& directory, std::size_t index) {
  return directory + "/case" + std::to_string(index) + ".bin";
}

Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  Bytes data(static_cast<std::size_t>(std::max<std::streamoff>(0, file.tellg())));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return data;
}

// ---- the child: one decode ----

#ifdef _WIN32
std::uint64_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
}
void ResetPeak() {}  // Windows keeps the peak since the start
std::uint64_t PeakResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize;
}
#else
std::uint64_t StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, std::strlen(field), field) == 0) return std::strtoull(line.c_str() + std::strlen(field) + 1, nullptr, 10);
  return 0;
}
std::uint64_t ResidentBytes() { return StatusKilobytes("VmRSS") * 1024; }
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
std::uint64_t PeakResidentBytes() { return StatusKilobytes("VmHWM") * 1024; }
#endif

int RunChild(const std::string& path) {
  const Bytes data = ReadFile(path);
  ResetPeak();
  const std::uint64_t before = ResidentBytes();
  const auto start = std::chrono::steady_clock::now();
  const Picture picture = DecodePicture(data);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::uint64_t peak = PeakResidentBytes();
  std::printf("%.6f %llu %zu %d %d\n", seconds, static_cast<unsigned long long>(peak > before ? peak - before : 0),
              picture.frames.size(), picture.width, picture.height);
  return 0;
}

// ---- the parent ----

std::string ThisProgram(const char* argv0) {
#ifdef _WIN32
  (void)argv0;
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
#else
  (void)argv0;
  return std::filesystem::read_symlink("/proc/self/exe").string();
#endif
}

struct Measure {
  double seconds = -1;
  double peakBytes = 0;
  std::size_t frames = 0;
  int width = 0, height = 0;
};

Measure RunInChild(const std::string& program, const std::string& path) {
#ifdef _WIN32
  // cmd.exe takes the outer quotes off the line.
  const std::string command = "\"\"" + program + "\" --child \"" + path + "\"\"";
#else
  const std::string command = "'" + program + "' --child '" + path + "'";
#endif
  Measure measure;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    unsigned long long peak = 0;
    if (std::fscanf(pipe, "%lf %llu %zu %d %d", &measure.seconds, &peak, &measure.frames, &measure.width,
                    &measure.height) != 5)
      measure.seconds = -1;
    measure.peakBytes = static_cast<double>(peak);
    pclose(pipe);
  }
  return measure;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2]);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string directory = ".";
  const std::string program = ThisProgram(argv[0]);
  const std::vector<Case> cases = Cases();

  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Bytes data = cases[i].make();
    sizes.push_back(data.size());
    std::ofstream(FilePath(directory, i), std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }

  // A warm-up decode of the legitimate picture, then interleaved rounds.
  RunInChild(program, FilePath(directory, 0));
  std::vector<std::vector<Measure>> measures(cases.size());
  for (int round = 0; round < rounds; ++round)
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(round)) % cases.size();
      measures[i].push_back(RunInChild(program, FilePath(directory, i)));
    }

  std::vector<double> medianSeconds, bestSeconds, medianPeak;
  for (const std::vector<Measure>& runs : measures) {
    std::vector<double> seconds, peaks;
    for (const Measure& m : runs) {
      seconds.push_back(m.seconds);
      peaks.push_back(m.peakBytes);
    }
    medianSeconds.push_back(Median(seconds));
    bestSeconds.push_back(*std::min_element(seconds.begin(), seconds.end()));
    medianPeak.push_back(Median(peaks));
  }

  std::printf("%d rounds; peak memory = peak resident set of the decode above the process's before it\n", rounds);
  std::printf("%-48s %9s %8s %8s %6s %9s %6s  %s\n", "file", "size", "median s", "best s", "time", "peak MB",
              "memory", "result");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Measure& last = measures[i].back();
    char result[64];
    if (last.frames == 0)
      std::snprintf(result, sizeof result, "no picture");
    else
      std::snprintf(result, sizeof result, "%dx%d, %zu frame%s", last.width, last.height, last.frames,
                    last.frames == 1 ? "" : "s");
    std::printf("%-48s %9zu %8.3f %8.3f %5.2fx %9.1f %5.2fx  %s\n", cases[i].name, sizes[i], medianSeconds[i],
                bestSeconds[i], medianSeconds[i] / medianSeconds[0], medianPeak[i] / (1 << 20),
                medianPeak[i] / medianPeak[0], result);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) std::remove(FilePath(directory, i).c_str());
  return 0;
}
