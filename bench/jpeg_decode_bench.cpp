// DecodePicture against a plain libjpeg-turbo decode of the same large JPEG
// (4000 x 3000, as a camera makes them) into a new buffer of 32-bit pixels,
// in one run: what the picture decoder adds to libjpeg itself. Both sides
// take fresh memory for the pixels each time, as a decode in the program
// does. After a warm-up round, the rounds alternate which side decodes
// first; the figures are the median and the best of the rounds.
//
// Natively, from a build without sanitizers (configured as the README says):
//   build/native-release/bench/jpeg_decode_bench [rounds]
// Under Wine:
//   source scripts/wine-env.sh && wine_session_start build
//   scripts/wine-exec build/x86_64/bench/jpeg_decode_bench.exe; wine_session_stop
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/median.h"
#include "bench/photo_like_jpeg.h"
#include "runtime/picture/picture.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// libjpeg-turbo on its own: every row straight into a buffer of blue,
// green, red and alpha bytes, all rows asked for at once.
std::unique_ptr<unsigned char[]> PlainDecode(const Bytes& jpeg) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  const std::size_t stride = std::size_t{info.output_width} * 4;
  std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * info.output_height]);
  std::vector<JSAMPROW> rows(info.output_height);
  for (JDIMENSION y = 0; y < info.output_height; ++y) rows[y] = pixels.get() + y * stride;
  while (info.output_scanline < info.output_height)
    jpeg_read_scanlines(&info, rows.data() + info.output_scanline, info.output_height - info.output_scanline);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return pixels;
}

// The seconds each call takes; what it returns is released untimed.
double TimeDecodePicture(const Bytes& jpeg) {
  const double start = Now();
  const Picture picture = DecodePicture(jpeg);
  const double seconds = Now() - start;
  if (picture.width != kWidth) std::printf("DecodePicture failed\n");
  return seconds;
}

double TimePlainDecode(const Bytes& jpeg) {
  const double start = Now();
  const std::unique_ptr<unsigned char[]> pixels = PlainDecode(jpeg);
  return Now() - start;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const Bytes jpeg = PhotoLikeJpeg(kWidth, kHeight);

  // Both sides give the same pixels.
  const Picture picture = DecodePicture(jpeg);
  const std::unique_ptr<unsigned char[]> plain = PlainDecode(jpeg);
  const bool same = !picture.empty() && std::memcmp(picture.frames[0].pixels.data(), plain.get(),
                                                    std::size_t{kWidth} * kHeight * 4) == 0;

  TimeDecodePicture(jpeg);
  TimePlainDecode(jpeg);
  std::vector<double> ours, theirs;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      ours.push_back(TimeDecodePicture(jpeg));
      theirs.push_back(TimePlainDecode(jpeg));
    } else {
      theirs.push_back(TimePlainDecode(jpeg));
      ours.push_back(TimeDecodePicture(jpeg));
    }
  }

  const double oursMedian = Median(ours), theirsMedian = Median(theirs);
  const double oursBest = *std::min_element(ours.begin(), ours.end());
  const double theirsBest = *std::min_element(theirs.begin(), theirs.end());
  std::printf("%dx%d baseline JPEG, %zu bytes, %d rounds; same pixels: %s\n", kWidth, kHeight, jpeg.size(), rounds,
              same ? "yes" : "NO");
  std::printf("%-34s %10s %10s\n", "", "median ms", "best ms");
  std::printf("%-34s %10.1f %10.1f\n", "DecodePicture", oursMedian * 1000, oursBest * 1000);
  std::printf("%-34s %10.1f %10.1f\n", "libjpeg-turbo into a buffer", theirsMedian * 1000, theirsBest * 1000);
  std::printf("%-34s %9.3fx %9.3fx\n", "ratio", oursMedian / theirsMedian, oursBest / theirsBest);
  return 0;
}
