// The page host's start unit: the game starts this program to show its HTML pages, so
// that the browser engine never loads into the game itself.
#include <cstdio>
#include <cstring>

#include "uPageHostMain.h"
#include "uPzVersion.h"

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("jigsaw-pages %s\n", kPzVersion);
    return 0;
  }
  return RunPageHost(argc, argv);
}
