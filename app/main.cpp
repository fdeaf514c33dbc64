#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("Spotlight Salon: the window is not built yet.");
  return 0;
}
