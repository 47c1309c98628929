// SPDX-License-Identifier: MIT
// The consumer's own code, with a warning the toolkit's -Werror must not turn into an error.
int main() {
  int unused_on_purpose;
  return 0;
}
