// SPDX-License-Identifier: MIT
// The yardstick for the window's cost: the plainest SDL loop that shows a 320 x 200 frame at a
// given window size and the VGA's refresh rate, with no emulation behind it.
//   bare_loop WIDTH HEIGHT SECONDS
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Each pass changes one byte of an indexed frame, expands the whole frame through a colour table
// into a streaming texture, presents it, then sleeps to the next deadline. The CPU time printed at
// the end covers the whole process, SDL's start-up included.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bare_loop WIDTH HEIGHT SECONDS\n");
    return 2;
  }
  int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
  double seconds = std::atof(argv[3]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_loop: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, w, h, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
  std::vector<uint8_t> pixels(320 * 200);
  uint32_t colours[256];
  // An opaque grey ramp: entry 128 becomes 0xFF808080.
  for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | uint32_t(i * 0x010101);

  const long period_ns = 14'268'123;  // 800 x 449 dots at 25.175 MHz
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  // The fraction is dropped: 10 seconds gives 700 frames.
  long frames = long(seconds * 1e9 / double(period_ns));
  for (long f = 0; f < frames; ++f) {
    pixels[size_t(f) % pixels.size()] = uint8_t(f);
    void* out;
    int pitch;
    SDL_LockTexture(texture, nullptr, &out, &pitch);
    // A locked texture need not still hold its old contents, so every pixel is written. The pitch
    // is in bytes and may exceed 320 * 4, hence the division by 4.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        static_cast<uint32_t*>(out)[y * (pitch / 4) + x] = colours[pixels[size_t(y * 320 + x)]];
    SDL_UnlockTexture(texture);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_Event e;
    // Events are drained and dropped, so closing the window does not shorten the run.
    while (SDL_PollEvent(&e)) {
    }
    // Stepping from the last deadline, not from now, keeps drawing time from stretching the
    // period.
    next.tv_nsec += period_ns;
    if (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  double cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
               double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  std::printf("bare_loop: frames %ld, cpu %.3f s\n", frames, cpu);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
