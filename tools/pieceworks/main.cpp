// pieceworks: authors, packs, binds and inspects puzzle projects.
#include <cstdio>
#include <cstring>

static void Usage(FILE *out) {
  std::fputs("usage: pieceworks COMMAND [OPTIONS]\n"
             "\n"
             "Commands arrive as the project grows; none is available yet.\n",
             out);
}

int main(int argc, char **argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(stdout);
    return 0;
  }
  Usage(stderr);
  return 2;
}
