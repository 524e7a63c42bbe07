#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "uPzPieceworks.h"
#include "uPzStreams.h"
#include "uPzTemplateGenerator.h"
#include "uPzTemplateRaster.h"

namespace {

struct TLibrary {
  TPzPresets Presets;
  TPzPieceTemplates Templates;
};

/// The standard library of seed 1, made once for all tests.
const TLibrary &Library() {
  static const TLibrary library = [] {
    TLibrary l;
    GenerateTemplateLibrary(1, l.Presets, l.Templates);
    return l;
  }();
  return library;
}

enum TOp { opCut, opKeep, opOutline, opFringe, opLight, opShade };
struct TPixelOp {
  TOp Op = opKeep;
  int Alpha = 0;
};

/// The operation of every pixel of a drawing, read independently of the painter. Fails
/// the test when an operation runs past the end of a row or the codes do not end exactly
/// after the last row.
std::vector<TPixelOp> ReadOps(const TPzPieceTemplate &t, int drawing) {
  const std::vector<uint8_t> &c = t.Codes[size_t(drawing)];
  std::vector<TPixelOp> ops(size_t(t.Width) * t.Height);
  size_t p = 0;
  for (int y = 0; y < t.Height; ++y) {
    int x = 0;
    while (x < t.Width) {
      if (p >= c.size()) {
        ADD_FAILURE() << "codes end in row " << y;
        return ops;
      }
      const uint8_t b = c[p++];
      TOp op;
      int n;
      bool alphas = false;
      if (b >= 193) {
        op = opCut, n = b - 192;
      } else if (b >= 129) {
        op = opShade, n = b - 128, alphas = true;
      } else if (b >= 65) {
        op = opLight, n = b - 64, alphas = true;
      } else {
        n = b;
        const uint8_t kind = p < c.size() ? c[p++] : 255;
        if (kind != 0 && kind != 208 && kind != 209) {
          ADD_FAILURE() << "stray byte in row " << y;
          return ops;
        }
        op = kind == 0 ? opKeep : kind == 208 ? opOutline : opFringe;
        alphas = kind == 209;
      }
      if (x + n > t.Width) {
        ADD_FAILURE() << "operation runs past the end of row " << y;
        return ops;
      }
      for (int i = 0; i < n; ++i) {
        TPixelOp &o = ops[size_t(y) * t.Width + size_t(x + i)];
        o.Op = op;
        o.Alpha = alphas ? c[p + size_t(i)] : 0;
      }
      if (alphas)
        p += size_t(n);
      x += n;
    }
  }
  EXPECT_EQ(p, c.size()) << "codes go on after the last row";
  return ops;
}

/// Which pixels a drawing leaves transparent when painted over an opaque picture (one
/// column wider: a cut also clears the pixel after it).
std::vector<bool> CutMask(const TPzPieceTemplate &t, int drawing) {
  TBitmap32 canvas(t.Width + 1, t.Height);
  canvas.Clear(0xFF808080u);
  t.PaintTemplate(canvas, 0, 0, drawing == 0 ? 0 : 2, false, clBlack, 0);
  std::vector<bool> mask(size_t(t.Width) * t.Height);
  for (int y = 0; y < t.Height; ++y)
    for (int x = 0; x < t.Width; ++x)
      mask[size_t(y) * t.Width + size_t(x)] = canvas.Pixel(x, y) == 0;
  return mask;
}

std::string Describe(size_t index) {
  const TPzPieceTemplate &t = Library().Templates[index];
  return "template " + std::to_string(index) + " (" + std::to_string(t.Width) + "x" +
         std::to_string(t.Height) + (t.Vertical ? " vertical" : " horizontal") + ", preset " +
         std::to_string(t.PresetNo) + ")";
}

} // namespace

TEST(TemplateLibrary, LoadsWithTheBlockReaderAndRepeatsForASeed) {
  const TLibrary &lib = Library();
  TMemoryStream block;
  WriteTemplateBlock(block, lib.Presets, lib.Templates);
  block.SetPosition(0);
  TPzJigsawPieceCollection loaded;
  loaded.LoadFromStream(block);
  EXPECT_EQ(loaded.Presets, StandardPresets());
  EXPECT_EQ(loaded.TemplateList(), lib.Templates);
  EXPECT_LE(lib.Templates.size(), 255u) << "pieces keep template index + 1 in a byte";

  TLibrary again, other;
  GenerateTemplateLibrary(1, again.Presets, again.Templates);
  GenerateTemplateLibrary(2, other.Presets, other.Templates);
  EXPECT_EQ(again.Templates, lib.Templates);
  ASSERT_EQ(other.Templates.size(), lib.Templates.size());
  EXPECT_NE(other.Templates, lib.Templates);
}

TEST(TemplateLibrary, EveryPresetAndDirectionHasDistinctTabsToEitherSide) {
  const TLibrary &lib = Library();
  for (size_t p = 0; p < lib.Presets.size(); ++p)
    for (bool vertical : {false, true}) {
      SCOPED_TRACE(testing::Message() << "preset " << p << (vertical ? " vertical" : " horizontal"));
      const TPzPreset &cell = lib.Presets[p];
      int count = 0, knobsToDrawing0 = 0, knobsToDrawing1 = 0;
      std::vector<const TPzPieceTemplate *> seen;
      for (const TPzPieceTemplate &t : lib.Templates) {
        if (t.PresetNo != p || t.Vertical != vertical)
          continue;
        ++count;
        const int along = vertical ? t.Height : t.Width, across = vertical ? t.Width : t.Height;
        EXPECT_EQ(along, vertical ? cell.Height : cell.Width);
        const int perpendicular = vertical ? cell.Width : cell.Height;
        EXPECT_EQ(across % 2, 0);
        EXPECT_GE(across, int(0.75 * perpendicular));
        EXPECT_LE(across, perpendicular + 2);
        for (const TPzPieceTemplate *s : seen)
          EXPECT_NE(s->Codes, t.Codes);
        seen.push_back(&t);
        // Drawing 0 is the piece below or left of the cut; its knob shows as pixels it
        // keeps well beyond the cut line (further than the straight parts sway).
        const std::vector<bool> cut0 = CutMask(t, 0);
        const int deep = std::max(2, along / 10);
        bool knob0 = false, knob1 = false;
        for (int y = 0; y < t.Height; ++y)
          for (int x = 0; x < t.Width; ++x) {
            const int beyond0 = vertical ? x - (across / 2 - 1) : across / 2 - y; // how far past the line, seen from drawing 0
            const bool kept0 = !cut0[size_t(y) * t.Width + size_t(x)];
            knob0 |= beyond0 >= deep && kept0;
            knob1 |= beyond0 <= 1 - deep && !kept0;
          }
        EXPECT_NE(knob0, knob1) << "one knob per template";
        knobsToDrawing0 += knob0;
        knobsToDrawing1 += knob1;
      }
      EXPECT_GE(count, 6);
      EXPECT_LE(count, 8);
      EXPECT_GE(knobsToDrawing0, 3);
      EXPECT_GE(knobsToDrawing1, 3);
    }
}

TEST(TemplateLibrary, DrawingsCoverEveryRowAndCutEveryPixelOnce) {
  const TLibrary &lib = Library();
  for (size_t i = 0; i < lib.Templates.size(); ++i) {
    SCOPED_TRACE(Describe(i));
    const TPzPieceTemplate &t = lib.Templates[i];
    const std::vector<TPixelOp> ops0 = ReadOps(t, 0), ops1 = ReadOps(t, 1);
    const std::vector<bool> cut0 = CutMask(t, 0), cut1 = CutMask(t, 1);
    int both = 0, neither = 0;
    for (size_t k = 0; k < cut0.size(); ++k) {
      both += cut0[k] && cut1[k];
      neither += !cut0[k] && !cut1[k];
    }
    EXPECT_EQ(both, 0);
    EXPECT_EQ(neither, 0);
    // The straight ends: the first column's top row lies in the upper or left piece
    // (drawing 1 above a horizontal cut, drawing 0 left of a vertical one), and the
    // last row's last pixel in the lower or right piece.
    const size_t last = cut0.size() - 1;
    EXPECT_EQ(cut0[0], !t.Vertical);
    EXPECT_EQ(cut0[last], t.Vertical);

    // Along the edge of each piece: fringe or outline next to what is cut, then bevel.
    for (int d = 0; d < 2; ++d) {
      const std::vector<bool> &cut = d == 0 ? cut0 : cut1;
      const std::vector<TPixelOp> &ops = d == 0 ? ops0 : ops1;
      for (int y = 0; y < t.Height; ++y)
        for (int x = 0; x < t.Width; ++x) {
          const size_t k = size_t(y) * t.Width + size_t(x);
          if (cut[k])
            continue;
          const bool onEdge = (x > 0 && cut[k - 1]) || (x + 1 < t.Width && cut[k + 1]) ||
                              (y > 0 && cut[k - t.Width]) || (y + 1 < t.Height && cut[k + t.Width]);
          if (onEdge) {
            ASSERT_TRUE(ops[k].Op == opFringe || ops[k].Op == opOutline)
                << "drawing " << d << " pixel " << x << "," << y;
          }
          if (ops[k].Op == opFringe) {
            ASSERT_GE(ops[k].Alpha, 128) << "drawing " << d << " pixel " << x << "," << y;
          }
        }
    }
  }
}

TEST(TemplateLibrary, StraightPartsCarryTheFlatEdgeBevelLitFromTheTopLeft) {
  // Which band each drawing gets on the straight part of its cut: the top and left sides
  // of a piece face the light.
  struct TCase {
    bool Vertical;
    int Drawing;
    TOp Band;
  };
  const TCase cases[] = {{false, 0, opLight}, // top side of the piece below
                         {false, 1, opShade}, // bottom side of the piece above
                         {true, 0, opShade},  // right side of the piece on the left
                         {true, 1, opLight}}; // left side of the piece on the right
  const TLibrary &lib = Library();
  for (const TCase &c : cases) {
    std::vector<int> tested(lib.Presets.size(), 0);
    for (size_t i = 0; i < lib.Templates.size(); ++i) {
      const TPzPieceTemplate &t = lib.Templates[i];
      if (t.Vertical != c.Vertical)
        continue;
      SCOPED_TRACE(Describe(i) + " drawing " + std::to_string(c.Drawing));
      const TPzBevel bevel = TPzBevel::ForCellWidth(lib.Presets[t.PresetNo].Width);
      const std::vector<TPixelOp> ops = ReadOps(t, c.Drawing);
      const std::vector<bool> cut = CutMask(t, c.Drawing);
      // Just past the mitre at the template's start, where the cut runs straight along
      // the cell's edge; ring k is the k-th pixel into the
      // piece from the cut line, on the side the drawing keeps.
      const int along = bevel.Lines + 2;
      const int mid = (t.Vertical ? t.Width : t.Height) / 2;
      const bool inward = (c.Drawing == 0) != t.Vertical;
      const auto at = [&](int ring, int a) {
        const int across = inward ? mid + ring : mid - 1 - ring;
        return size_t(t.Vertical ? a : across) * t.Width + size_t(t.Vertical ? across : a);
      };
      // Only where the cut runs straight within the bevel's reach: the smallest cells have
      // their knob's foot that close to the corner.
      bool straight = true;
      for (int a = 0; a <= along + bevel.Lines + 2; ++a)
        for (int ring = -bevel.Lines - 2; ring <= bevel.Lines + 1; ++ring)
          straight &= cut[at(ring, a)] == (ring < 0);
      if (!straight)
        continue;
      ++tested[t.PresetNo];
      for (int ring = 0; ring <= bevel.Lines + 1; ++ring) {
        const TPixelOp op = ops[at(ring, along)];
        if (ring == 0) {
          EXPECT_EQ(op.Op, opOutline) << "ring 0";
        } else if (ring <= bevel.Lines) {
          EXPECT_EQ(op.Op, c.Band) << "ring " << ring;
          const int flat = bevel.Lines * 28 + bevel.Base - 28 * (ring - 1);
          EXPECT_NEAR(op.Alpha, flat, 1) << "ring " << ring;
        } else {
          EXPECT_EQ(op.Op, opKeep) << "ring " << ring;
        }
      }
    }
    for (size_t p = 0; p < tested.size(); ++p)
      if (lib.Presets[p].Width >= 30) {
        EXPECT_GT(tested[p], 0) << "preset " << p << " has no template straight at its start";
      }
  }
}

TEST(TemplateLibrary, PiecesWithEveryPairOfTemplatesAreCutExactlyByTheirDrawings) {
  // Bevels of one edge must never paint over what a perpendicular edge cut away, whatever
  // the pairing: a piece with the same horizontal template above and below and the same
  // vertical template left and right has transparent pixels exactly where one of its
  // drawings cuts, plus the corners outside the cell.
  const TLibrary &lib = Library();
  TPzJigsawPieceCollection coll;
  coll.Presets = lib.Presets;
  coll.TemplateList() = lib.Templates;
  for (size_t p = 0; p < lib.Presets.size(); ++p) {
    const int cw = lib.Presets[p].Width, ch = lib.Presets[p].Height;
    coll.PresetIndex = int32_t(p);
    coll.GridPicture.SetSize(3 * cw, 3 * ch);
    coll.GridPicture.Clear(0xFF808080u);
    std::vector<int> horizontal, vertical;
    for (size_t i = 0; i < lib.Templates.size(); ++i)
      if (lib.Templates[i].PresetNo == p)
        (lib.Templates[i].Vertical ? vertical : horizontal).push_back(int(i));
    for (int h : horizontal)
      for (int v : vertical) {
        SCOPED_TRACE(Describe(size_t(h)) + " with " + Describe(size_t(v)));
        const TPzPieceTemplate &th = lib.Templates[size_t(h)], &tv = lib.Templates[size_t(v)];
        TBitmap32 piece;
        coll.RenderPiece(coll.GridPicture, piece, 0, 0, v, h, v, h);
        const int l = tv.Width / 2, t = th.Height / 2, r = l + cw, b = t + ch;
        ASSERT_EQ(piece.Width(), cw + tv.Width);
        ASSERT_EQ(piece.Height(), ch + th.Height);
        // Each drawing alone over an opaque picture of the piece's size.
        TBitmap32 expected(piece.Width(), piece.Height());
        const auto cutBy = [&](const TPzPieceTemplate &tt, int x0, int y0, int side) {
          TBitmap32 alone(piece.Width(), piece.Height());
          alone.Clear(0xFF808080u);
          tt.PaintTemplate(alone, x0, y0, side, false, clBlack, 0);
          for (int y = 0; y < piece.Height(); ++y)
            for (int x = 0; x < piece.Width(); ++x)
              if (alone.Pixel(x, y) == 0)
                expected.SetPixel(x, y, 1);
        };
        cutBy(th, l, 0, 0);
        cutBy(tv, r - tv.Width / 2, t, 1);
        cutBy(th, l, b - th.Height / 2, 2);
        cutBy(tv, 0, t, 3);
        int wrong = 0;
        for (int y = 0; y < piece.Height(); ++y)
          for (int x = 0; x < piece.Width(); ++x) {
            const bool corner = (x < l || x >= r) && (y < t || y >= b);
            const bool shouldBeCut = corner || expected.Pixel(x, y) != 0;
            if (shouldBeCut != (piece.Pixel(x, y) == 0) && wrong++ < 3)
              ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << piece.Pixel(x, y);
          }
        ASSERT_EQ(wrong, 0);
      }
  }
}
