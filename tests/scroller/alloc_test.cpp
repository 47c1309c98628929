// SPDX-License-Identifier: MIT
// The frame loop allocates nothing. This executable's global operator new and delete count while
// asked to; the show is set up as the intro sets it up and then runs 1,000 passes, each with the
// key test that ends the loop, and not one of them may allocate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "host/console.h"
#include "intro.h"
#include "machine/machine.h"
#include "machine_fixture.h"
#include "scroll.h"
#include "show.h"
#include "solid_glyphs.h"

namespace {

bool counting = false;
long allocations = 0;

void* counted(size_t n) {
  if (counting) ++allocations;
  return std::malloc(n == 0 ? 1 : n);
}

void* counted(size_t n, std::align_val_t a) {
  if (counting) ++allocations;
  size_t align = size_t(a);
  return std::aligned_alloc(align, (n + align - 1) / align * align);
}

void* or_throw(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t n) { return or_throw(counted(n)); }
void* operator new[](size_t n) { return or_throw(counted(n)); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new(size_t n, std::align_val_t a) { return or_throw(counted(n, a)); }
void* operator new[](size_t n, std::align_val_t a) { return or_throw(counted(n, a)); }
// Every replacement above allocates with malloc, so free is the match. GCC's check, under
// ThreadSanitizer's instrumentation, takes the free inside these for one of an operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int passes = 1000;
constexpr int64_t key_frame = 5000;  // long after the last pass, so that kbhit finds none before

class allocations_test : public ::testing::Test {
 protected:
  void SetUp() override {
    host::power_on(virtual_machine({{key_frame, 'x', 0}}));
    intro::vga();
    make_every_glyph_solid();  // so that the texts and the scroller draw as much as they can
    intro::initstars();
  }
  void TearDown() override { counting = false; }
};

TEST_F(allocations_test, the_counter_sees_an_allocation) {
  counting = true;
  void* p = ::operator new(16);
  counting = false;
  ::operator delete(p);
  EXPECT_EQ(allocations, 1);
  allocations = 0;
}

TEST_F(allocations_test, a_thousand_passes_of_the_frame_loop_allocate_nothing) {
  scroller::feed_state feed;
  int64_t before = host::frames_presented();
  allocations = 0;
  counting = true;
  bool key = false;
  for (int i = 0; i < passes && !key; ++i) {
    scroller::pass(feed);
    key = host::kbhit();
  }
  counting = false;
  EXPECT_FALSE(key);
  EXPECT_GE(host::frames_presented() - before, passes);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
