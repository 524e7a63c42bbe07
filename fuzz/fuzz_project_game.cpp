// From any bytes to a board, as the game goes: the bytes are read as a project stream, the
// first playable picture is decoded and a game of it is prepared at a level the input
// chooses, with the project's templates, sounds, wallpaper, guide and board. Every error
// on the way must be one of the system's named errors, which the game shows in a box.
// The first byte chooses the form (bit 0: odd, the rest is an uncompressed body that is
// compressed here) and the level (bits 1 to 3, modulo 6).
#include <cstdint>
#include <memory>
#include <vector>

#include "HeadlessHosts.h"
#include "uJigsawProject.h"
#include "uPzExceptions.h"
#include "uPzHostServices.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzJpegCodec.h"
#include "uPzZLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  // Nothing is handed over: the game is prepared, never started, so no timer ticks.
  static TInlineMainThread mainThread;
  static THeadlessPaintBox surface(800, 600); // the game's first window
  HostServices().MainThread = &mainThread;

  std::vector<uint8_t> bytes;
  if (data[0] & 1)
    bytes = CompressBuffer(data + 1, size - 1);
  else
    bytes.assign(data + 1, data + size);
  const uint8_t level = uint8_t(((data[0] >> 1) & 7) % 6);

  // The project lives longest: the application refers to it.
  auto project = std::make_unique<TJigsawProject2>(nullptr);
  try {
    TMemoryStream in(std::move(bytes));
    project->LoadFromStream(&in);
  } catch (const Exception &) {
    return 0; // the window shows the reader's error and opens with no game
  }
  const TBMPData *picture = nullptr;
  for (const auto &p : project->Pictures)
    if (p->ID != 0 && p->ID < 65536) {
      picture = p.get();
      break;
    }
  if (!picture)
    return 0;

  auto app = std::make_unique<TPzJigsawApplication>(nullptr);
  try {
    app->SetClientArea(&surface);
    app->SetProject(project.get());
    TBitmap32 bitmap;
    LoadJpeg(picture->Data.Bytes(), bitmap);
    app->SetPictureName(picture->Name);
    app->SetPicture(std::move(bitmap));
    app->SetLevel(level);
    app->Prepare();
    // The prepared board holds every piece of the grid.
    if (!app->Board() || app->Board()->PieceCount() <= 0)
      __builtin_trap();
  } catch (const Exception &) {
    // Damaged data, or a picture no grid fits: a box in the game, which goes on.
  }
  app->Unprepare();
  app.reset();
  return 0;
}
