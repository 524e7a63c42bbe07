// The game's start unit.
#include <QApplication>
#include <cstdio>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  std::puts("Pieceworks: the game cannot play yet; only its foundation is built.");
  return 0;
}
